// Builds arbitrary bytes as a formula and evaluates it at a few points. Besides crashes and
// sanitizer reports it stops on: an exception outside the engine's families, a value that is
// not finite, a nonzero value with the error flag, and a quick walk that disagrees with the
// careful one.
#include "expr/ChainEvaluator.h"
#include "expr/ExprText.h"
#include "expr/TreeParser.h"
#include "platform/core/DecimalSeparator.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

// The text routines on the same bytes: they must neither crash nor read out of bounds.
void ScanText(const std::string& text) {
    int depth = 0;
    bool more = false;
    CheckBrackets(text, depth, more);
    const int n = static_cast<int>(text.size());
    int sum = FindSumSplit(text, n);
    Check(sum >= 0 && sum <= n);
    int product = FindProductSplit(text);
    Check(product >= 0 && product <= n);
    int separator = FindParamSeparator(text);
    Check(separator >= 0 && separator <= n);
    std::string reduced = text;
    if (ReduceOuterBrackets(reduced))
        Check(reduced.size() >= 2 && reduced.front() == '(' && reduced.back() == ')');
    BracketIfCompound(text);
    if (n > 0) {
        FindOpeningBracket(text, n);
        FindClosingBracket(text, 1);
    }
    int pos = 1;
    for (int fields = 0; pos <= n && fields < 64; ++fields)
        ExtractToken(text, pos, "|;");
}

void Evaluate(TTreeParser& parser) {
    static const long double xs[] = {0, 1, -1, 0.5L, -2.5L, 3, 1e10L, -1e300L};
    for (long double x : xs) {
        parser.X = x;
        parser.T = -x;
        long double quick = 0;
        bool quickError = false;
        std::string quickFault;
        try {
            quick = parser.Evaluate();
            quickError = parser.Error;
            Check(std::isfinite(quick));
            Check(!quickError || quick == 0);
        } catch (const EMathError& fault) {
            quickFault = fault.Message;
        }
        TExprNode* errorNode = nullptr;
        long double careful = 0;
        std::string carefulFault;
        try {
            careful = EvaluateChainCarefully(parser.Builder.First, errorNode);
        } catch (const EMathError& fault) {
            carefulFault = fault.Message;
        }
        if (errorNode != nullptr) errorNode->Error = 0;
        if (parser.Builder.First != nullptr) {
            Check(quickFault == carefulFault);
            Check(quickError == (errorNode != nullptr));
            Check(std::memcmp(&quick, &careful, 10) == 0 || quickFault.size() > 0);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    SetDecimalSeparator(size % 2 == 0 ? '.' : ',');
    ScanText(text);
    TTreeParser parser;
    parser.A = 1.5L;
    parser.B = -2;
    parser.SetVariable("C", 0.25L);
    for (const std::string& formula : {text, CleanText(text)}) {
        try {
            if (!parser.SetText(formula)) continue;
        } catch (const EMathParserError&) {
            Check(parser.Invalid && parser.Builder.First == nullptr);
            continue;
        }
        Evaluate(parser);
    }
    SetDecimalSeparator('\0');
    return 0;
}
