/*
 * Numeric helpers for the axis grid: rounding and truncating long doubles into a clamped int64,
 * choosing grid steps, formatting axis numbers and counting a step's decimals. GridPainter passes
 * the step functions a count of 1e6 times pixels per unit, divided by a text size. They start from
 * 1e6 and walk down by alternately halving and dividing by five, giving 1e6, 5e5, 1e5, 5e4 and so
 * on, until the count is reached.
 */
#include "graph/GridSteps.h"

#include "platform/core/NumberText.h"

#include <algorithm>
#include <cmath>
#include <limits>

int64_t RoundLimited(long double v, int64_t Limit) {
    if (std::isnan(v)) return 0;
    // Out-of-range values are clamped before llrint, whose result outside int64 is unspecified;
    // NaN gives 0.
    if (v >= static_cast<long double>(Limit)) return Limit;
    if (v <= -static_cast<long double>(Limit)) return -Limit;
    // llrint rounds in the current mode, to nearest with ties to even, in one x87 instruction;
    // nearbyint would save and restore the floating-point environment on every call.
    return std::clamp<int64_t>(std::llrint(v), -Limit, Limit);
}

int64_t TruncLimited(long double v, int64_t Limit) {
    if (std::isnan(v)) return 0;
    const long double r = std::trunc(v);
    if (r >= static_cast<long double>(Limit)) return Limit;
    if (r <= -static_cast<long double>(Limit)) return -Limit;
    return static_cast<int64_t>(r);
}

long double HorizontalGridStep(int64_t c) {
    constexpr int64_t Top = std::numeric_limits<int64_t>::max() / 5;
    long double step = 1e6L;
    int64_t s = 2;
    bool first = true;
    // Example: c = 20 takes step 1e6 to 5e5 (s 10), then to 1e5 (s 20), and stops at 1e5.
    while (s < c && s < Top) {
        if (first) {
            step /= 2;
            s *= 5;
        } else {
            step /= 5;
            s *= 2;
        }
        first = !first;
    }
    return step;
}

long double NumberStepX(int64_t d) {
    constexpr int64_t Top = std::numeric_limits<int64_t>::max() / 5;
    long double step = 1e6L;
    int64_t s = 1;
    bool first = true;
    while (s < d && s < Top) {
        if (first) {
            s *= 2;
            // The step shrinks only while the grown s is still below d, so d = 2 keeps 1e6 and d =
            // 3 gives 5e5.
            if (s < d) step /= 2;
        } else {
            s *= 5;
            if (s < d) step /= 5;
        }
        first = !first;
    }
    return step;
}

std::string AxisNumberText(long double v, int FracPartLen, char Separator) {
    const int decimals = FracPartLen + 1;
    // Decimals that still carry one of the first 16 significant digits.
    int significant = decimals;
    if (v != 0 && std::isfinite(v)) {
        const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(v))));
        // More than 16 digits before the separator: exponent form, as fixed-point gives up.
        if (exponent >= 16) return FormatGeneral(v, 16, Separator);
        // Example: 12345678901234.5 has exponent 13, so with 4 decimals only 2 are formatted and
        // two zeros are appended.
        significant = std::max(0, std::min(decimals, 15 - exponent));
    }
    std::string text = FormatFixed(v, significant, Separator);
    if (significant < decimals) {
        if (significant == 0) text += Separator;
        text.append(static_cast<size_t>(decimals - significant), '0');
    }
    // A text of only minus signs, zeros and separators, such as a tiny negative value rounded
    // away, loses its minus.
    if (text.size() > 1 && text[0] == '-' &&
        text.find_first_not_of(std::string("-0") + Separator) == std::string::npos)
        text.erase(0, 1);
    return text;
}

int StepDecimals(long double Step) {
    Step = std::fabs(Step);
    if (!std::isfinite(Step) || Step == 0) return 0;
    constexpr int Finest = 31;
    long double scaled = Step;
    for (int n = 0; n < Finest; ++n, scaled *= 10)
        if (std::fabs(scaled - std::nearbyint(scaled)) <= 1e-9L * scaled) return n;
    return Finest;
}

std::string SampleLabel(int FracPartLen) {
    return "8888888," + std::string(static_cast<size_t>(FracPartLen + 1), '8');
}
