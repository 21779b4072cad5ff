#include "cli/Commands.h"

int RunDerive(const Arguments&) { return UsageError("not built yet", "curvana-cli derive"); }
int RunTangent(const Arguments&) { return UsageError("not built yet", "curvana-cli tangent"); }
int RunSimplify(const Arguments&) { return UsageError("not built yet", "curvana-cli simplify"); }
