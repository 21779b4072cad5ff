/*
 * Turns a derivative result into shown text: the error marker or the derivative, and a reason to
 * which dfNotBuilt adds a fixed heading.
 */
#include "deriv/DeriveResult.h"

const char* const DerivativeErrorMarker = "Ошибка";

std::string ShownText(const TDeriveResult& result) {
    return result.Failed() ? std::string(DerivativeErrorMarker) : result.Text;
}

std::string FailureText(TDeriveFailure failure, const std::string& reason) {
    if (failure == dfNone) return {};
    if (failure != dfNotBuilt) return reason;
    const std::string heading = "Формула не строится";
    // A reason that is empty or equal to the heading gives the heading alone, so it never shows
    // twice.
    return reason.empty() || reason == heading ? heading : heading + ":\n" + reason;
}
