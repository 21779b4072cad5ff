#include "cli/Commands.h"

int RunEval(const Arguments&) { return UsageError("eval is not built yet", "curvana-cli eval"); }
