// Feeds every formula the tree builder accepts to the differentiator and the simplifier.
// Errors of the simplifier are expected; crashes, hangs and sanitizer reports are not.
#include "deriv/Derivative.h"
#include "deriv/DisplayForm.h"
#include "deriv/SumSimplifier.h"
#include "expr/ExprText.h"
#include "expr/TreeParser.h"
#include "platform/core/DecimalSeparator.h"
#include "platform/core/Exception.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// The simplifier may raise its own errors; anything else escapes and is reported.
template <class Action> void AllowingSimplifierErrors(Action action) {
    try {
        action();
    } catch (const Exception&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    SetDecimalSeparator('.');
    const std::string text(reinterpret_cast<const char*>(data), size);
    {
        TTreeParser parser;
        try {
            if (!parser.SetText(text)) return 0;
        } catch (const Exception&) {
            return 0;
        }
    }
    const std::string internal = ConvertDecimalPoint(RemoveSpaces(UpperAscii(text)), false);

    // The instrumented build runs many times slower than a release build: a smaller budget of
    // work keeps every input within the fuzzer's time limit.
    constexpr size_t FuzzWorkLimit = MaxDeriveWork / 32;
    TDerivative plain;
    plain.WorkLimit = FuzzWorkLimit;
    plain.Derive(text);
    plain.DeriveOrder(text, 2);
    plain.TangentText(text);

    TDerivative simplified;
    simplified.UseSimplify = true;
    simplified.WorkLimit = FuzzWorkLimit;
    AllowingSimplifierErrors([&] { simplified.Derive(text); });
    AllowingSimplifierErrors([&] { simplified.DeriveOrder(text, 2); });
    AllowingSimplifierErrors([&] { simplified.TangentText(text); });
    TSumSimplifier simplifier;
    simplifier.WorkLimit = FuzzWorkLimit;
    AllowingSimplifierErrors([&] { simplifier.SimplifySum(internal, false); });
    AllowingSimplifierErrors([&] { simplifier.SimplifySum(internal, true); });
    return 0;
}
