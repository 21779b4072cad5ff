// curvana-cli: formulas evaluated, differentiated and rendered from the command line.
#include "cli/Commands.h"

#include <cstdio>
#include <cstring>

namespace {

const char* const HelpText =
    "usage: curvana-cli COMMAND ARGS...\n"
    "\n"
    "commands:\n"
    "  eval FORMULA [--x V] [--t V] [--set NAME=VALUE]... [--sweep FROM TO COUNT]\n"
    "      evaluate a formula; a domain error prints 'undefined'\n"
    "  derive FORMULA [--order N] [--simplify] [--decimal-separator C]\n"
    "      print the derivative of order N (default 1) in display form\n"
    "  tangent FORMULA [--simplify] [--decimal-separator C]\n"
    "      print the formula of the tangent line at x0\n"
    "  simplify TEXT [--decimal-separator C]\n"
    "      print the simplified sum\n"
    "  render LIST.ini -o OUT [--size WxH] [--view XMIN,YMIN,XMAX,YMAX]\n"
    "         [--format bmp|jpg|gif|png] [--no-coords] [--decimal-separator C] [--breaks]\n"
    "      draw a function list into a picture file\n"
    "  analyze FORMULA --from A --to B [--with FORMULA2] [--set NAME=VALUE]...\n"
    "      print roots, extrema, poles, jumps and intersections over [A, B]\n"
    "\n"
    "exit status: 0 done, 2 bad formula or file, 3 every value undefined, 64 usage\n";

} // namespace

int UsageError(const std::string& message, const char* usage) {
    std::fprintf(stderr, "curvana-cli: %s\nusage: %s\n", message.c_str(), usage);
    return ExitUsage;
}

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs(HelpText, stderr);
        return ExitUsage;
    }
    const char* command = argv[1];
    if (std::strcmp(command, "--help") == 0 || std::strcmp(command, "-h") == 0 ||
        std::strcmp(command, "help") == 0) {
        std::fputs(HelpText, stdout);
        return ExitOk;
    }
    Arguments args(argv + 2, argv + argc);
    if (std::strcmp(command, "eval") == 0)
        return RunEval(args);
    if (std::strcmp(command, "derive") == 0)
        return RunDerive(args);
    if (std::strcmp(command, "tangent") == 0)
        return RunTangent(args);
    if (std::strcmp(command, "simplify") == 0)
        return RunSimplify(args);
    if (std::strcmp(command, "render") == 0)
        return RunRender(args, argc, argv);
    if (std::strcmp(command, "analyze") == 0)
        return RunAnalyze(args);
    std::fprintf(stderr, "curvana-cli: unknown command '%s'\n\n%s", command, HelpText);
    return ExitUsage;
}
