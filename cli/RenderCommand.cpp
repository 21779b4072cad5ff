#include "cli/Commands.h"

int RunRender(const Arguments&, int, char**) {
    return UsageError("render is not built yet", "curvana-cli render");
}
