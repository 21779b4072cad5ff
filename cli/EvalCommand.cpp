// curvana-cli eval: builds a formula and prints its value at one x or over a sweep of x.
#include "cli/CliText.h"
#include "cli/Commands.h"

#include "expr/FormulaAdvice.h"
#include "expr/TreeParser.h"
#include "platform/core/NumberText.h"

#include <charconv>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

// Shown by PrintUsage when help is asked for and appended by UsageError to every command-line
// problem.
const char* const EvalUsage =
    "curvana-cli eval FORMULA [--x V] [--t V] [--set NAME=VALUE]... [--sweep FROM TO COUNT]";

// Values are printed with 21 significant digits and a point, whatever the locale.
std::string NumberText(long double value) {
    return FormatGeneral(value, 21, '.');
}

// Filled only by ReadOptions. X and T start at 0, so a formula without --x or --t is evaluated
// there. Settings keep their command-line order and are applied after X and T. From, To and Count
// mean something only when Sweep is set.
struct EvalOptions {
    std::string Formula;
    bool HasFormula = false;
    long double X = 0;
    long double T = 0;
    std::vector<std::pair<std::string, long double>> Settings;
    bool Sweep = false;
    long double From = 0;
    long double To = 0;
    long long Count = 0;
};

bool ReadValue(const std::string& text, long double& value) {
    return ParseReal(text, value, '.');
}

// Fills options from the arguments; an empty string on success, else what is wrong.
std::string ReadOptions(const Arguments& args, EvalOptions& options) {
    // After "--" every argument can only be the formula, so a formula may begin with '-'. A second
    // one there is an error.
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // True when at least count arguments follow position i. For example, with i = 2 and five
        // arguments, needs(2) holds (4 < 5) but needs(3) does not.
        auto needs = [&](size_t count) { return i + count < args.size(); };
        if (optionsEnded) {
            if (options.HasFormula) return "лишний аргумент: " + arg;
            options.Formula = arg;
            options.HasFormula = true;
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--x" || arg == "--t") {
            if (!needs(1)) return "после " + arg + " нужно число";
            // The reference lets one branch read a value into either field.
            long double& target = arg == "--x" ? options.X : options.T;
            if (!ReadValue(args[++i], target)) return "не число: " + args[i];
        } else if (arg == "--set") {
            if (!needs(1)) return "после --set нужно ИМЯ=ЗНАЧЕНИЕ";
            const std::string& setting = args[++i];
            size_t equals = setting.find('=');
            long double value = 0;
            // equals == 0 refuses an empty name such as "=5". The value is the text after the
            // first '=' only.
            if (equals == std::string::npos || equals == 0 ||
                !ReadValue(setting.substr(equals + 1), value))
                return "после --set нужно ИМЯ=ЗНАЧЕНИЕ, а не: " + setting;
            options.Settings.emplace_back(setting.substr(0, equals), value);
        } else if (arg == "--sweep") {
            if (!needs(3)) return "после --sweep нужны ОТ ДО КОЛИЧЕСТВО";
            // COUNT must be a whole integer that fills its text: "10.5" stops from_chars at the
            // point and is refused. Count < 1 is refused as well, so a sweep prints at least one
            // line.
            const std::string& count = args[i + 3];
            auto [end, ec] =
                std::from_chars(count.data(), count.data() + count.size(), options.Count);
            if (!ReadValue(args[i + 1], options.From) || !ReadValue(args[i + 2], options.To) ||
                ec != std::errc() || end != count.data() + count.size() || options.Count < 1)
                return "после --sweep нужны два числа и количество точек не меньше 1";
            options.Sweep = true;
            // Together with the loop's ++i, this moves past the three values just read.
            i += 3;
        } else if (!options.HasFormula && !(arg.size() > 2 && arg.compare(0, 2, "--") == 0)) {
            options.Formula = arg;
            options.HasFormula = true;
        } else {
            return "лишний аргумент: " + arg;
        }
    }
    if (!options.HasFormula) return "не задана формула";
    return std::string();
}

// Evaluates at the parser's current variables and prints the value's text; false when the value
// is undefined or a fault.
bool PrintValue(TTreeParser& parser, const std::string& prefix, TOutput& out) {
    std::string line = prefix;
    bool defined = false;
    // Evaluate either sets parser.Error, which prints "undefined", or throws EMathError, which
    // prints the fault. Both return false. Exactly one line is printed in every case, so a sweep
    // prints one line per point.
    try {
        long double value = parser.Evaluate();
        if (parser.Error) {
            line += "undefined";
        } else {
            line += NumberText(value);
            defined = true;
        }
    } catch (const EMathError& fault) {
        line += "fault: " + PrintableText(fault.Message);
    }
    out.Line(line);
    return defined;
}

// The i-th of count points from `from` to `to`, both ends exact; no intermediate overflows
// however far apart the ends are.
long double SweepPoint(long double from, long double to, long long i, long long count) {
    // With a count of 1 the only point is `from`, and `to` is never used.
    if (i == 0 || count < 2) return from;
    if (i == count - 1) return to;
    // s runs from 0 to 1. For from 0, to 10 and count 5, i = 1 gives s = 0.25 and the point 2.5.
    // Weighting both ends avoids computing to - from, which could overflow for ends far apart.
    const long double s = static_cast<long double>(i) / static_cast<long double>(count - 1);
    return from * (1 - s) + to * s;
}

} // namespace

int RunEval(const Arguments& args, TOutput& out) {
    // Checked before any parsing, so a --help before "--" wins even when the other arguments are
    // invalid.
    if (AsksForHelp(args)) return PrintUsage(EvalUsage, out);
    EvalOptions options;
    if (std::string problem = ReadOptions(args, options); !problem.empty())
        return UsageError(problem, EvalUsage);

    // A non-empty message ends the command before the formula is parsed.
    if (std::string lost = DroppedCharacterMessage(options.Formula); !lost.empty()) {
        PrintMessage(lost);
        return ExitFailure;
    }
    TTreeParser parser;
    // Variables are set before SetText. Any Exception from SetVariable or SetText ends the command
    // with its message.
    try {
        parser.X = options.X;
        parser.T = options.T;
        for (const auto& [name, value] : options.Settings) // --set x=... may name X or T too
            parser.SetVariable(name, value);
        if (!parser.SetText(CleanText(options.Formula))) {
            return Failure("формула пуста");
        }
    } catch (const Exception& error) {
        PrintMessage(error.Message);
        return ExitFailure;
    }

    // ExitUndefined is returned only when no printed value was defined.
    bool anyDefined = false;
    if (!options.Sweep) {
        anyDefined = PrintValue(parser, std::string(), out);
    } else {
        // The sweep stops as soon as output has failed, so no further points are evaluated.
        for (long long i = 0; i < options.Count && !out.Failed(); ++i) {
            const long double x = SweepPoint(options.From, options.To, i, options.Count);
            parser.X = x;
            // PrintValue comes first in the ||, so it runs at every point. Writing anyDefined
            // first would skip printing after the first defined value.
            anyDefined = PrintValue(parser, NumberText(x) + " ", out) || anyDefined;
        }
    }
    return anyDefined ? ExitOk : ExitUndefined;
}
