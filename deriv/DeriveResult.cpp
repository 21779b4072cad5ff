#include "deriv/DeriveResult.h"

const char* const DerivativeErrorMarker = "Ошибка";

std::string ShownText(const TDeriveResult& result) {
    return result.Failed() ? std::string(DerivativeErrorMarker) : result.Text;
}
