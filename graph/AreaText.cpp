/*
 * Builds the status-line and strip texts for an integral result. Head formats the interval's ends
 * to 15 digits. The status and strip functions switch on the result's status: Divergent and
 * Undefined give a fixed message, the status line also naming the place Where, while Done and
 * Inaccurate go on to ValueText. The caller's decimal separator is passed to every number.
 */
#include "graph/AreaText.h"

#include "platform/core/NumberText.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int StatusDigits = 15;
constexpr int StripDigits = 10;

// The value with at most Digits significant digits, and for an inaccurate one no digits beyond
// the first two of its error, which follows with two digits.
std::string ValueText(const TIntegral& Integral, int Digits, char Separator) {
    // An exact value, or an error that is zero or NaN, is printed with the full digit count.
    if (Integral.Status != TIntegralStatus::Inaccurate || !(Integral.Error > 0))
        return FormatGeneral(Integral.Value, Digits, Separator);
    const long double value = std::fabs(Integral.Value);
    // The digit count is the gap between the decimal exponents plus two: 123.456 ± 0.012 gives 2 −
    // (−2) + 2 = 6 digits, which is "123.456".
    int digits = 2;
    if (value > Integral.Error)
        digits = static_cast<int>(std::floor(std::log10(value)) -
                                  std::floor(std::log10(Integral.Error))) +
                 2;
    // The count is held between 1 and the caller's limit, which is 15 for the status line and 10
    // for the strip.
    digits = std::clamp(digits, 1, Digits);
    return FormatGeneral(Integral.Value, digits, Separator) + " ± " +
           FormatGeneral(Integral.Error, 2, Separator);
}

std::string Head(long double A, long double B, char Separator) {
    return "площадь на [" + FormatGeneral(A, StatusDigits, Separator) + "; " +
           FormatGeneral(B, StatusDigits, Separator) + "]";
}

} // namespace

std::string AreaPendingStatusText(long double A, long double B, char Separator) {
    return Head(A, B, Separator) + " вычисляется…";
}

std::string AreaStatusText(long double A, long double B, const TIntegral& Integral,
                           char Separator) {
    const std::string head = Head(A, B, Separator);
    const std::string where = FormatGeneral(Integral.Where, StatusDigits, Separator);
    switch (Integral.Status) {
    case TIntegralStatus::Divergent:
        return head + ": интеграл расходится около x = " + where;
    case TIntegralStatus::Undefined:
        return head + ": функция не определена около x = " + where;
    case TIntegralStatus::Done:
    case TIntegralStatus::Inaccurate:
        break;
    }
    std::string text = head + " = " + ValueText(Integral, StatusDigits, Separator);
    // The split above and below the axis is shown only when both parts are nonzero.
    if (Integral.Positive != 0 && Integral.Negative != 0)
        text += " (над осью " + FormatGeneral(Integral.Positive, StripDigits, Separator) +
                ", под осью " + FormatGeneral(Integral.Negative, StripDigits, Separator) + ")";
    return text;
}

std::string AreaStripText(const TIntegral& Integral, char Separator) {
    switch (Integral.Status) {
    case TIntegralStatus::Divergent:
        return "интеграл расходится";
    case TIntegralStatus::Undefined:
        return "интеграл не определён";
    case TIntegralStatus::Done:
    case TIntegralStatus::Inaccurate:
        break;
    }
    return "площадь = " + ValueText(Integral, StripDigits, Separator);
}
