// curvana-cli derive, tangent and simplify: the differentiator and the simplifier for scripts.
#include "cli/Commands.h"

#include "deriv/Derivative.h"
#include "deriv/DisplayForm.h"
#include "deriv/SumSimplifier.h"
#include "expr/ExprText.h"
#include "expr/TreeParser.h"
#include "platform/core/DecimalSeparator.h"
#include "platform/core/Exception.h"

#include <charconv>
#include <cstdio>
#include <string>

namespace {

const char* const DeriveUsage =
    "curvana-cli derive FORMULA [--order N] [--simplify] [--decimal-separator C]";
const char* const TangentUsage = "curvana-cli tangent FORMULA [--simplify] [--decimal-separator C]";
const char* const SimplifyUsage = "curvana-cli simplify TEXT [--decimal-separator C]";

struct DeriveOptions {
    std::string Text;
    bool HasText = false;
    bool Simplify = false;
    bool HasOrder = false;
    int Order = 1;
};

// Fills options from the arguments; an empty string on success, else what is wrong. Only the
// options named in `allowed` are accepted.
std::string ReadOptions(const Arguments& args, const std::string& allowed, DeriveOptions& options) {
    auto allows = [&](const char* option) { return allowed.find(option) != std::string::npos; };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--simplify" && allows("--simplify")) {
            options.Simplify = true;
        } else if (arg == "--order" && allows("--order")) {
            if (i + 1 >= args.size()) return "--order needs a whole number";
            const std::string& number = args[++i];
            auto [end, ec] =
                std::from_chars(number.data(), number.data() + number.size(), options.Order);
            if (ec != std::errc() || end != number.data() + number.size() || options.Order < 1)
                return "--order needs a whole number from 1 to 2147483647, got: " + number;
            options.HasOrder = true;
        } else if (arg == "--decimal-separator") {
            if (i + 1 >= args.size() || args[i + 1].size() != 1)
                return "--decimal-separator needs one character";
            SetDecimalSeparator(args[++i][0]);
        } else if (!options.HasText && !(arg.size() > 2 && arg.compare(0, 2, "--") == 0)) {
            options.Text = arg;
            options.HasText = true;
        } else {
            return "unexpected argument: " + arg;
        }
    }
    if (!options.HasText) return "no formula";
    return std::string();
}

int PrintLine(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    return ExitOk;
}

// The differentiator reports its own failures as the text "Ошибка" (in a tangent, in place of
// the slope); scripts see it printed as the program shows it, and a failing exit status.
// Cleaned formulas hold no Cyrillic letters, so the marker is never a formula's own text.
int PrintDerivative(const std::string& line) {
    PrintLine(line);
    return line.find(DerivativeErrorMarker) == std::string::npos ? ExitOk : ExitFailure;
}

int PrintError(const Exception& error) {
    std::fprintf(stderr, "%s\n", error.Message.c_str());
    return ExitFailure;
}

} // namespace

int RunDerive(const Arguments& args) {
    DeriveOptions options;
    if (std::string problem = ReadOptions(args, "--simplify --order", options); !problem.empty())
        return UsageError(problem, DeriveUsage);
    TDerivative derivative;
    derivative.UseSimplify = options.Simplify;
    const std::string formula = CleanText(options.Text);
    try {
        if (options.HasOrder)
            return PrintDerivative(derivative.DeriveOrder(formula, options.Order));
        return PrintDerivative(derivative.Derive(formula));
    } catch (const Exception& error) {
        return PrintError(error);
    }
}

int RunTangent(const Arguments& args) {
    DeriveOptions options;
    if (std::string problem = ReadOptions(args, "--simplify", options); !problem.empty())
        return UsageError(problem, TangentUsage);
    TDerivative derivative;
    derivative.UseSimplify = options.Simplify;
    try {
        return PrintDerivative(derivative.TangentText(CleanText(options.Text)));
    } catch (const Exception& error) {
        return PrintError(error);
    }
}

int RunSimplify(const Arguments& args) {
    DeriveOptions options;
    if (std::string problem = ReadOptions(args, "", options); !problem.empty())
        return UsageError(problem, SimplifyUsage);
    const std::string text = ConvertDecimalPoint(RemoveSpaces(UpperAscii(options.Text)), false);
    try {
        return PrintLine(SimplifySum(text, false));
    } catch (const Exception& error) {
        return PrintError(error);
    }
}
