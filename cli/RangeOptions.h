// The command line of the commands that work on a formula over a stretch of x: the formula,
// --from A, --to B, --set NAME=VALUE (repeatable), --help and "--".
#pragma once

#include "analysis/FormulaFunction.h"
#include "cli/Commands.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

struct TRangeOptions {
    std::string Formula;
    bool HasFormula = false;
    bool HasFrom = false, HasTo = false;
    long double From = 0, To = 0; // finite when given
    TParameterValues Settings;
    bool Help = false;
};

// Reads one option of a command's own at args[Index] (before "--"): nullopt when the option is
// not the command's; "" when taken (Index moved past its value); else what is wrong.
using TExtraOption =
    std::function<std::optional<std::string>(const Arguments& Args, size_t& Index)>;

// Fills Options from Args; "" on success, else what is wrong. A formula, --from and --to are
// required unless --help was given; their order is free.
std::string ReadRangeOptions(const Arguments& Args, TRangeOptions& Options,
                             const TExtraOption& Extra = {});
