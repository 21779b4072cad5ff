// curvana-cli integrate: the definite integral of a formula over an interval.
#include "cli/CliText.h"
#include "cli/Commands.h"
#include "cli/RangeOptions.h"

#include "analysis/FormulaFunction.h"
#include "analysis/Integrate.h"
#include "platform/core/Exception.h"
#include "platform/core/NumberText.h"

#include <cmath>
#include <memory>
#include <string>

namespace {

// Appended to command-line errors; the longer IntegrateHelp is printed for --help.
const char* const IntegrateUsage =
    "curvana-cli integrate FORMULA --from A --to B [--set NAME=VALUE]...";

const char* const IntegrateHelp =
    "curvana-cli integrate FORMULA --from A --to B [--set NAME=VALUE]...\n"
    "\n"
    "Печатает определённый интеграл FORMULA по x от A до B: 21 значащая цифра и точка.\n"
    "При A > B это интеграл от B до A со знаком минус, при A = B — 0. Особенности на концах\n"
    "и внутри отрезка, по которым интеграл существует (1/sqrt(x), ln(x) около 0), допустимы.\n"
    "Если заданной точности достичь не удалось (сильные колебания), значение всё равно\n"
    "печатается, а оценка его погрешности выводится в стандартный поток ошибок.\n"
    "Если интеграл расходится (1/x около 0) или функция не определена на части отрезка\n"
    "(sqrt(x) при x < 0), печатается только сообщение.\n"
    "\n"
    "код возврата: 0 готово, 2 формула не строится или вывод не удался, 3 интеграл\n"
    "расходится или не существует, 64 ошибка в командной строке";

using IntegrateOptions = TRangeOptions;

// Fills options from the arguments; an empty string on success, else what is wrong.
std::string ReadOptions(const Arguments& args, IntegrateOptions& options) {
    // ReadRangeOptions returns "" when --help was given, so returning here skips the length check
    // and help works without --from and --to.
    if (std::string wrong = ReadRangeOptions(args, options); !wrong.empty() || options.Help)
        return wrong;
    // Each end is finite, but their difference may still overflow. With ends near the largest long
    // double and its negative, the difference is infinite, and the interval is refused.
    if (!std::isfinite(options.To - options.From)) return "отрезок слишком длинный";
    return std::string();
}

// The same 21-digit, point-separated form that eval prints.
std::string Number(long double Value) {
    return FormatGeneral(Value, 21, '.');
}

int Integrate(const IntegrateOptions& options, TOutput& out) {
    // Building the function throws Exception for a formula that cannot be built; that ends the
    // command with ExitFailure.
    std::unique_ptr<TFormulaFunction> f;
    try {
        f = std::make_unique<TFormulaFunction>(options.Formula, options.Settings);
    } catch (const Exception& error) {
        PrintMessage(error.Message);
        return ExitFailure;
    }
    // The raw pointer in the lambda stays valid because f owns the function until Integrate
    // returns, and the lambda is used only inside that call.
    TFormulaFunction* formula = f.get();
    // Qualified with :: because the unqualified name would find this function, Integrate in the
    // anonymous namespace, first.
    const TIntegral result = ::Integrate([formula](long double x) { return formula->Value(x); },
                                         options.From, options.To);
    // Divergent and Undefined print only a message to standard error, nothing to standard output.
    // Inaccurate prints the value and then a 3-digit error estimate. Done falls through to the
    // plain print.
    switch (result.Status) {
    case TIntegralStatus::Divergent:
        PrintMessage("curvana-cli: интеграл расходится: функция слишком быстро растёт около x = " +
                     Number(result.Where));
        return ExitUndefined;
    case TIntegralStatus::Undefined:
        PrintMessage("curvana-cli: интеграл не существует: функция не определена на части "
                     "отрезка (например, при x = " +
                     Number(result.Where) + ")");
        return ExitUndefined;
    case TIntegralStatus::Inaccurate:
        out.Line(Number(result.Value));
        PrintMessage("curvana-cli: полная точность не достигнута, оценка погрешности " +
                     FormatGeneral(result.Error, 3, '.'));
        return ExitOk;
    case TIntegralStatus::Done:
        break;
    }
    out.Line(Number(result.Value));
    return ExitOk;
}

} // namespace

// Help is known only after ReadRangeOptions, so an invalid argument ahead of --help still gives a
// usage error.
int RunIntegrate(const Arguments& args, TOutput& out) {
    IntegrateOptions options;
    if (std::string problem = ReadOptions(args, options); !problem.empty())
        return UsageError(problem, IntegrateUsage);
    if (options.Help) return PrintUsage(IntegrateHelp, out);
    return Integrate(options, out);
}
