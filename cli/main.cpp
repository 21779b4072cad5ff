// curvana-cli: formulas evaluated, differentiated and rendered from the command line.
#include "cli/CliText.h"
#include "cli/Commands.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

// The text ends in a newline. It goes to standard error as it is and to standard output without
// that newline.
const char* const HelpText =
    "использование: curvana-cli КОМАНДА АРГУМЕНТЫ...\n"
    "\n"
    "команды:\n"
    "  eval FORMULA [--x V] [--t V] [--set NAME=VALUE]... [--sweep FROM TO COUNT]\n"
    "      значение формулы; вне области определения печатается 'undefined'\n"
    "  derive FORMULA [--order N] [--simplify] [--decimal-separator .|,]\n"
    "      производная порядка N (по умолчанию 1) в том виде, как её показывает программа\n"
    "  tangent FORMULA [--simplify] [--decimal-separator .|,]\n"
    "      формула касательной в точке x0\n"
    "  simplify TEXT [--decimal-separator .|,]\n"
    "      упрощённая сумма\n"
    "  render LIST.ini -o OUT [--size WxH] [--view XMIN,YMIN,XMAX,YMAX]\n"
    "         [--format bmp|jpg|gif|png|svg|pdf] [--no-coords] [--strict] [--breaks]\n"
    "         [--decimal-separator .|,]\n"
    "      рисунок списка функций в файл\n"
    "  analyze FORMULA --from A --to B [--with FORMULA2] [--set NAME=VALUE]...\n"
    "      корни, экстремумы, полюсы, разрывы и пересечения на [A, B]\n"
    "  integrate FORMULA --from A --to B [--set NAME=VALUE]...\n"
    "      определённый интеграл от A до B\n"
    "\n"
    "«curvana-cli КОМАНДА --help» показывает аргументы команды; «--» завершает параметры,\n"
    "так что формула может начинаться с «-».\n"
    "\n"
    "код возврата: 0 готово, 2 ошибка в формуле или файле, 3 все значения не определены,\n"
    "64 ошибка в командной строке\n";

int Dispatch(int argc, char** argv, TOutput& out) {
    // Without a command, the help text goes to standard error with ExitUsage.
    if (argc < 2) {
        std::fputs(HelpText, stderr);
        return ExitUsage;
    }
    const char* command = argv[1];
    if (std::strcmp(command, "--help") == 0 || std::strcmp(command, "-h") == 0 ||
        std::strcmp(command, "help") == 0) {
        // The final newline is dropped because no other text passed to Line carries one.
        out.Line(std::string(HelpText, std::strlen(HelpText) - 1));
        return ExitOk;
    }
    // Arguments start after the command name. render also receives argc and argv for its
    // QApplication.
    Arguments args(argv + 2, argv + argc);
    if (std::strcmp(command, "eval") == 0) return RunEval(args, out);
    if (std::strcmp(command, "derive") == 0) return RunDerive(args, out);
    if (std::strcmp(command, "tangent") == 0) return RunTangent(args, out);
    if (std::strcmp(command, "simplify") == 0) return RunSimplify(args, out);
    if (std::strcmp(command, "render") == 0) return RunRender(args, argc, argv, out);
    if (std::strcmp(command, "analyze") == 0) return RunAnalyze(args, out);
    if (std::strcmp(command, "integrate") == 0) return RunIntegrate(args, out);
    // Ends in a newline because the help text follows directly on standard error.
    PrintMessage("curvana-cli: неизвестная команда «" + std::string(command) + "»\n");
    std::fputs(HelpText, stderr);
    return ExitUsage;
}

} // namespace

// Message and usage go to standard error together, and ExitUsage is returned so callers can return
// the result directly.
int UsageError(const std::string& message, const char* usage) {
    PrintMessage("curvana-cli: " + message + "\nиспользование: " + usage);
    return ExitUsage;
}

// The scan stops at "--", so in "eval -- -h" the -h is the formula rather than a help request.
bool AsksForHelp(const Arguments& args) {
    for (const std::string& arg : args) {
        if (arg == "--") return false;
        if (arg == "--help" || arg == "-h") return true;
    }
    return false;
}

// Usage asked for goes to standard output with ExitOk, unlike a usage error.
int PrintUsage(const char* usage, TOutput& out) {
    out.Line(std::string("использование: ") + usage);
    return ExitOk;
}

int main(int argc, char** argv) {
    // A closed pipe or a file past its size limit is a failed write, reported like any other.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    TOutput out;
    // Both the normal path and the bad_alloc handler set status before it is read.
    int status;
    try {
        status = Dispatch(argc, argv, out);
    } catch (const std::bad_alloc&) {
        status = Failure(OutOfMemoryMessage);
    }
    // Every exit status passes through Finish on the one output object.
    return out.Finish(status);
}
