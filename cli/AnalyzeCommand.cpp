// curvana-cli analyze: the roots, extrema, poles and jumps of a formula over an interval, and
// where it meets a second formula.
#include "cli/Commands.h"

#include "analysis/FormulaFunction.h"
#include "analysis/SpecialPoints.h"
#include "platform/core/Exception.h"
#include "platform/core/NumberText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <new>
#include <string>

namespace {

const char* const AnalyzeUsage = "curvana-cli analyze FORMULA --from A --to B [--with FORMULA2] "
                                 "[--set NAME=VALUE]...";

const char* const AnalyzeHelp =
    "usage: curvana-cli analyze FORMULA --from A --to B [--with FORMULA2] [--set NAME=VALUE]...\n"
    "\n"
    "Prints the special points of FORMULA on [A, B], one a line, ordered by x:\n"
    "  root X, min X Y, max X Y, pole X, jump X,\n"
    "and with --with the points where FORMULA meets FORMULA2: intersection X Y.\n"
    "Numbers have 21 significant digits and a point. Where the function changes faster than\n"
    "the search can follow, standard error names the stretch: points there may be missing.\n"
    "\n"
    "exit status: 0 the search ran (also when it found nothing), 2 a formula does not build,\n"
    "64 usage\n";

struct AnalyzeOptions {
    std::string Formula;
    bool HasFormula = false;
    std::string With;
    bool HasWith = false;
    bool HasFrom = false, HasTo = false;
    long double From = 0, To = 0;
    TParameterValues Settings;
    bool Help = false;
};

// Fills options from the arguments; an empty string on success, else what is wrong.
std::string ReadOptions(const Arguments& args, AnalyzeOptions& options) {
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && (arg == "--help" || arg == "-h")) {
            options.Help = true;
        } else if (!optionsEnded && (arg == "--from" || arg == "--to")) {
            if (!hasValue) return "параметру " + arg + " нужно число";
            long double& target = arg == "--from" ? options.From : options.To;
            if (!ParseReal(args[++i], target, '.') || !std::isfinite(target))
                return "не число: " + args[i];
            (arg == "--from" ? options.HasFrom : options.HasTo) = true;
        } else if (!optionsEnded && arg == "--with") {
            if (!hasValue || options.HasWith) return "параметру --with нужна одна формула";
            options.With = args[++i];
            options.HasWith = true;
        } else if (!optionsEnded && arg == "--set") {
            const std::string setting = hasValue ? args[++i] : std::string();
            const size_t equals = setting.find('=');
            long double value = 0;
            if (equals == std::string::npos || equals == 0 ||
                !ParseReal(setting.substr(equals + 1), value, '.'))
                return "параметру --set нужно ИМЯ=ЗНАЧЕНИЕ: " + setting;
            options.Settings.emplace_back(setting.substr(0, equals), value);
        } else if (!options.HasFormula && (optionsEnded || arg.empty() || arg[0] != '-' ||
                                           (arg.size() > 1 && arg[1] != '-'))) {
            options.Formula = arg;
            options.HasFormula = true;
        } else {
            return "лишний аргумент: " + arg;
        }
    }
    if (options.Help) return std::string();
    if (!options.HasFormula) return "нет формулы";
    if (!options.HasFrom || !options.HasTo) return "нужны --from и --to";
    if (!(options.From < options.To) || !std::isfinite(options.To - options.From))
        return "нужно A < B";
    return std::string();
}

std::string Number(long double Value) {
    return FormatGeneral(Value, 21, '.');
}

std::string PointLine(const TSpecialPoint& Point) {
    std::string line = std::string(PointKindName(Point.Kind)) + " " + Number(Point.X);
    if (Point.Kind != TPointKind::Root && Point.Kind != TPointKind::Pole &&
        Point.Kind != TPointKind::Jump)
        line += " " + Number(Point.Y);
    return line + "\n";
}

TRealFunction ValueOf(TFormulaFunction& F) {
    return [&F](long double x) { return F.Value(x); };
}

TRealFunction SlopeOf(TFormulaFunction& F) {
    if (!F.HasDerivative()) return {};
    return [&F](long double x) { return F.Slope(x); };
}

int Analyze(const AnalyzeOptions& options) {
    std::unique_ptr<TFormulaFunction> f, g;
    try {
        f = std::make_unique<TFormulaFunction>(options.Formula, options.Settings);
        if (options.HasWith) g = std::make_unique<TFormulaFunction>(options.With, options.Settings);
    } catch (const Exception& error) {
        std::fprintf(stderr, "%s\n", error.Message.c_str());
        return ExitFailure;
    }
    TAnalysis result = AnalyseFunction(ValueOf(*f), SlopeOf(*f), options.From, options.To);
    if (g) {
        TAnalysis meeting = AnalyseIntersections(ValueOf(*f), SlopeOf(*f), ValueOf(*g), SlopeOf(*g),
                                                 options.From, options.To);
        result.Points.insert(result.Points.end(), meeting.Points.begin(), meeting.Points.end());
        std::stable_sort(result.Points.begin(), result.Points.end(),
                         [](const TSpecialPoint& p, const TSpecialPoint& q) { return p.X < q.X; });
        result.Unresolved.insert(result.Unresolved.end(), meeting.Unresolved.begin(),
                                 meeting.Unresolved.end());
        std::sort(result.Unresolved.begin(), result.Unresolved.end());
    }
    std::string out;
    for (const TSpecialPoint& p : result.Points)
        out += PointLine(p);
    if (std::fputs(out.c_str(), stdout) < 0 || std::fflush(stdout) != 0) {
        std::fputs("curvana-cli: не удалось записать результат\n", stderr);
        return ExitFailure;
    }
    for (const auto& [lo, hi] : result.Unresolved)
        std::fprintf(stderr,
                     "curvana-cli: функция меняется быстрее шага поиска на [%s; %s]: точки там "
                     "могут быть пропущены\n",
                     Number(lo).c_str(), Number(hi).c_str());
    return ExitOk;
}

} // namespace

// Writes its lines itself and checks every write, so the shared output is not used.
int RunAnalyze(const Arguments& args, TOutput&) {
    AnalyzeOptions options;
    if (std::string problem = ReadOptions(args, options); !problem.empty())
        return UsageError(problem, AnalyzeUsage);
    if (options.Help) {
        std::fputs(AnalyzeHelp, stdout);
        return std::fflush(stdout) == 0 ? ExitOk : ExitFailure;
    }
    try {
        return Analyze(options);
    } catch (const std::bad_alloc&) {
        std::fputs("curvana-cli: недостаточно памяти\n", stderr);
        return ExitFailure;
    }
}
