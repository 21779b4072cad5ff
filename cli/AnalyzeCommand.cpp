// curvana-cli analyze: the roots, extrema, poles and jumps of a formula over an interval, and
// where it meets a second formula.
#include "cli/CliText.h"
#include "cli/Commands.h"
#include "cli/RangeOptions.h"

#include "analysis/FormulaFunction.h"
#include "analysis/SpecialPoints.h"
#include "analysis/UndefinedPoints.h"
#include "platform/core/Exception.h"
#include "platform/core/NumberText.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace {

// Shown on standard error after a command-line error, through UsageError.
const char* const AnalyzeUsage = "curvana-cli analyze FORMULA --from A --to B [--with FORMULA2] "
                                 "[--set NAME=VALUE]...";

// Printed on standard output when the range options set Help; the exit codes listed match ExitOk,
// ExitFailure and ExitUsage.
const char* const AnalyzeHelp =
    "использование: curvana-cli analyze FORMULA --from A --to B [--with FORMULA2] "
    "[--set NAME=VALUE]...\n"
    "\n"
    "Печатает особые точки FORMULA на [A, B], по одной в строке, в порядке x:\n"
    "  root X      корень,\n"
    "  min X Y     минимум, max X Y — максимум,\n"
    "  pole X      полюс, jump X — скачок,\n"
    "  hole X Y    выколотая точка: в X функция не определена, а слева и справа\n"
    "              стремится к Y (sin(x)/x в 0),\n"
    "а с --with и точки, где FORMULA встречает FORMULA2: intersection X Y.\n"
    "Числа печатаются с 21 значащей цифрой и точкой. Где поиск не может проследить функцию\n"
    "(она меняется быстрее шага поиска или её значения так малы, что обращаются в нуль),\n"
    "стандартный поток ошибок называет участок: точки там могут быть пропущены.\n"
    "\n"
    "код возврата: 0 поиск выполнен (и когда ничего не найдено), 2 формула не строится или\n"
    "вывод не удался, 64 ошибка в командной строке";

// HasWith is kept apart from With so that a second --with is refused even when the first formula
// was an empty string.
struct AnalyzeOptions : TRangeOptions {
    std::string With;
    bool HasWith = false;
};

// Fills options from the arguments; an empty string on success, else what is wrong.
std::string ReadOptions(const Arguments& args, AnalyzeOptions& options) {
    // Extra option reader for ReadRangeOptions: nullopt means the argument is not this option, an
    // empty string means it was taken (Index moved past the formula), any other string is the
    // error.
    const auto with = [&](const Arguments& Args, size_t& Index) -> std::optional<std::string> {
        if (Args[Index] != "--with") return std::nullopt;
        if (Index + 1 >= Args.size() || options.HasWith)
            return std::string("параметру --with нужна одна формула");
        options.With = Args[++Index];
        options.HasWith = true;
        return std::string();
    };
    // A help request returns here with no error, so the A < B check below does not apply to it.
    if (std::string wrong = ReadRangeOptions(args, options, with); !wrong.empty() || options.Help)
        return wrong;
    // The negated comparison also refuses NaN bounds and A equal to B; the finiteness check
    // refuses infinite bounds and a width that overflows long double.
    if (!(options.From < options.To) || !std::isfinite(options.To - options.From))
        return "нужно A < B";
    return std::string();
}

std::string Number(long double Value) {
    // Always a point as separator, whatever the decimal separator setting, as the help text
    // states.
    return FormatGeneral(Value, 21, '.');
}

std::string PointLine(const TSpecialPoint& Point) {
    std::string line = std::string(PointKindName(Point.Kind)) + " " + Number(Point.X);
    // Roots, poles and jumps print only X; minima, maxima, holes and intersections also print Y.
    if (Point.Kind != TPointKind::Root && Point.Kind != TPointKind::Pole &&
        Point.Kind != TPointKind::Jump)
        line += " " + Number(Point.Y);
    return line;
}

TRealFunction ValueOf(TFormulaFunction& F) {
    // The function holds F by reference and must not outlive it; in Analyze, f and g live until it
    // returns.
    return [&F](long double x) { return F.Value(x); };
}

TRealFunction SlopeOf(TFormulaFunction& F) {
    // A formula without a derivative gives an empty function.
    if (!F.HasDerivative()) return {};
    return [&F](long double x) { return F.Slope(x); };
}

// The search over the interval: 10 000 cells, each confirmed at its middle and halved up to 14
// times where the samples leave room for hidden points, within some four million evaluations.
TScanSettings CommandSettings() {
    // 10 000 cells halved up to 14 times give a smallest cell of width/163 840 000: about 6.1e-9
    // on [0, 1].
    TScanSettings settings;
    settings.ConfirmEveryCell = true;
    settings.Cells = 10000;
    settings.MaxDepth = 14;
    settings.ExtraEvaluations = 4000000;
    return settings;
}

int Analyze(const AnalyzeOptions& options, TOutput& out) {
    // g stays null without --with, and that selects the intersection search below.
    std::unique_ptr<TFormulaFunction> f, g;
    try {
        f = std::make_unique<TFormulaFunction>(options.Formula, options.Settings);
        if (options.HasWith) g = std::make_unique<TFormulaFunction>(options.With, options.Settings);
    } catch (const Exception& error) {
        // A formula that does not build throws from its constructor, giving the engine's message
        // and exit status 2.
        PrintMessage(error.Message);
        return ExitFailure;
    }
    const TScanSettings settings = CommandSettings();
    // Undefined points are found first and handed to AnalyseFunction with the same search
    // settings.
    const std::vector<long double> lone = IsolatedUndefinedPoints(
        options.Formula, options.Settings, ValueOf(*f), options.From, options.To, settings);
    TAnalysis result = AnalyseFunction(ValueOf(*f), SlopeOf(*f), options.From, options.To, settings,
                                       nullptr, lone);
    if (g) {
        TAnalysis meeting = AnalyseIntersections(ValueOf(*f), SlopeOf(*f), ValueOf(*g), SlopeOf(*g),
                                                 options.From, options.To, settings);
        result.Points.insert(result.Points.end(), meeting.Points.begin(), meeting.Points.end());
        // The stable sort keeps, at equal X, the function's own points ahead of its intersections:
        // a root and an intersection both at 0 print the root first.
        std::stable_sort(result.Points.begin(), result.Points.end(),
                         [](const TSpecialPoint& p, const TSpecialPoint& q) { return p.X < q.X; });
        result.Unresolved.insert(result.Unresolved.end(), meeting.Unresolved.begin(),
                                 meeting.Unresolved.end());
        // Intervals are ordered by their lower end, then their upper one.
        std::sort(result.Unresolved.begin(), result.Unresolved.end());
    }
    for (const TSpecialPoint& p : result.Points)
        if (!out.Line(PointLine(p))) return ExitFailure; // the reason is told once, at the end
    for (const auto& [lo, hi] : result.Unresolved)
        PrintMessage("curvana-cli: поиск не смог проследить функцию на [" + Number(lo) + "; " +
                     Number(hi) + "]: точки там могут быть пропущены");
    return ExitOk;
}

} // namespace

int RunAnalyze(const Arguments& args, TOutput& out) {
    AnalyzeOptions options;
    // A parse error wins over a help request, giving ExitUsage (64) even with --help present.
    if (std::string problem = ReadOptions(args, options); !problem.empty())
        return UsageError(problem, AnalyzeUsage);
    if (options.Help) {
        out.Line(AnalyzeHelp);
        return ExitOk;
    }
    return Analyze(options, out);
}
