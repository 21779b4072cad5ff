// curvana-cli derive, tangent and simplify: the differentiator and the simplifier for scripts.
#include "cli/CliText.h"
#include "cli/Commands.h"

#include "deriv/Derivative.h"
#include "deriv/DisplayForm.h"
#include "deriv/SumSimplifier.h"
#include "expr/ExprText.h"
#include "expr/FormulaAdvice.h"
#include "expr/TreeParser.h"
#include "platform/core/DecimalSeparator.h"
#include "platform/core/Exception.h"

#include <cctype>
#include <charconv>
#include <string>

namespace {

const char* const DeriveUsage =
    "curvana-cli derive FORMULA [--order N] [--simplify] [--decimal-separator .|,]";
const char* const TangentUsage =
    "curvana-cli tangent FORMULA [--simplify] [--decimal-separator .|,]";
const char* const SimplifyUsage = "curvana-cli simplify TEXT [--decimal-separator .|,]";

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
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool isOption = !optionsEnded && arg.size() > 1 && arg.compare(0, 2, "--") == 0;
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (isOption && arg == "--simplify" && allows("--simplify")) {
            options.Simplify = true;
        } else if (isOption && arg == "--order" && allows("--order")) {
            if (i + 1 >= args.size()) return "после --order нужно целое число";
            const std::string& number = args[++i];
            auto [end, ec] =
                std::from_chars(number.data(), number.data() + number.size(), options.Order);
            if (ec != std::errc() || end != number.data() + number.size() || options.Order < 1)
                return "после --order нужно целое число от 1 до 2147483647, а не: " + number;
            options.HasOrder = true;
        } else if (isOption && arg == "--decimal-separator") {
            char separator = 0;
            if (i + 1 >= args.size() || !ReadDecimalSeparator(args[++i], separator))
                return "после --decimal-separator нужна точка или запятая";
            SetDecimalSeparator(separator);
        } else if (!isOption && !options.HasText) {
            options.Text = arg;
            options.HasText = true;
        } else {
            return "лишний аргумент: " + arg;
        }
    }
    if (!options.HasText) return "не задана формула";
    return std::string();
}

// Builds the cleaned formula with the evaluator, every name that is not called taken as a
// parameter (the differentiator treats them as constants). The engine's message when it does
// not build; "" when it does.
std::string BuildProblem(const std::string& cleaned) {
    TTreeParser parser;
    try {
        for (size_t i = 0; i < cleaned.size();) {
            const auto isNameChar = [&](size_t k) {
                return std::isalnum(static_cast<unsigned char>(cleaned[k])) || cleaned[k] == '_';
            };
            if (!isNameChar(i)) {
                ++i;
                continue;
            }
            size_t end = i;
            while (end < cleaned.size() && isNameChar(end))
                ++end;
            const bool number = std::isdigit(static_cast<unsigned char>(cleaned[i])) ||
                                (i > 0 && cleaned[i - 1] == '.');
            if (!number && (end == cleaned.size() || cleaned[end] != '(')) {
                try {
                    parser.SetVariable(cleaned.substr(i, end - i), 0);
                } catch (const Exception&) {
                    // not a name the evaluator takes: the build below says what is wrong
                }
            }
            i = end;
        }
        if (!parser.SetText(cleaned)) return "Формула пуста";
    } catch (const Exception& error) {
        return error.Message;
    }
    return std::string();
}

// Prints a derivative or a tangent. One that could not be formed prints the marker "Ошибка"
// alone (never a tangent built around it), its reason goes to standard error, and the status is
// a failure.
int PrintDerivative(const TDeriveResult& result, TOutput& out) {
    out.Line(ShownText(result));
    if (!result.Failed()) return ExitOk;
    if (!result.Reason.empty()) PrintMessage(result.Reason);
    return ExitFailure;
}

int PrintError(const Exception& error) {
    PrintMessage(error.Message);
    return ExitFailure;
}

// Why the typed formula cannot be used: a character the prepared text would drop, or the
// engine's message; "" when it builds.
std::string TypedProblem(const std::string& Typed) {
    if (std::string lost = DroppedCharacterMessage(Typed); !lost.empty()) return lost;
    return BuildProblem(CleanText(Typed));
}

} // namespace

int RunDerive(const Arguments& args, TOutput& out) {
    if (AsksForHelp(args)) return PrintUsage(DeriveUsage, out);
    DeriveOptions options;
    if (std::string problem = ReadOptions(args, "--simplify --order", options); !problem.empty())
        return UsageError(problem, DeriveUsage);
    const std::string formula = CleanText(options.Text);
    if (std::string problem = TypedProblem(options.Text); !problem.empty()) {
        PrintMessage(problem);
        return ExitFailure;
    }
    TDerivative derivative;
    derivative.UseSimplify = options.Simplify;
    try {
        return PrintDerivative(
            derivative.Differentiate(formula, options.HasOrder ? options.Order : 1), out);
    } catch (const Exception& error) {
        return PrintError(error);
    }
}

int RunTangent(const Arguments& args, TOutput& out) {
    if (AsksForHelp(args)) return PrintUsage(TangentUsage, out);
    DeriveOptions options;
    if (std::string problem = ReadOptions(args, "--simplify", options); !problem.empty())
        return UsageError(problem, TangentUsage);
    const std::string formula = CleanText(options.Text);
    if (std::string problem = TypedProblem(options.Text); !problem.empty()) {
        PrintMessage(problem);
        return ExitFailure;
    }
    TDerivative derivative;
    derivative.UseSimplify = options.Simplify;
    try {
        return PrintDerivative(derivative.TangentLine(formula), out);
    } catch (const Exception& error) {
        return PrintError(error);
    }
}

int RunSimplify(const Arguments& args, TOutput& out) {
    if (AsksForHelp(args)) return PrintUsage(SimplifyUsage, out);
    DeriveOptions options;
    if (std::string problem = ReadOptions(args, "", options); !problem.empty())
        return UsageError(problem, SimplifyUsage);
    if (std::string problem = BuildProblem(CleanText(options.Text)); !problem.empty()) {
        PrintMessage(problem);
        return ExitFailure;
    }
    const std::string text = ConvertDecimalPoint(RemoveSpaces(UpperAscii(options.Text)), false);
    try {
        out.Line(SimplifySum(text, false));
        return ExitOk;
    } catch (const Exception& error) {
        return PrintError(error);
    }
}
