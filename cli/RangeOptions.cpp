/*
 * Parses the shared command line of the range commands into TRangeOptions in one pass and returns
 * the first problem as text. Options are recognised only before "--"; after it, an argument can
 * only be the formula. Extra is offered an argument only after the common options are ruled out,
 * so it never receives --from, --to, --set or --help. The missing-argument checks run only after
 * the whole scan, and --help skips them.
 */
#include "cli/RangeOptions.h"

#include "platform/core/NumberText.h"

#include <cmath>

std::string ReadRangeOptions(const Arguments& Args, TRangeOptions& Options,
                             const TExtraOption& Extra) {
    bool optionsEnded = false;
    for (size_t i = 0; i < Args.size(); ++i) {
        const std::string& arg = Args[i];
        const bool hasValue = i + 1 < Args.size();
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && (arg == "--help" || arg == "-h")) {
            Options.Help = true;
        } else if (!optionsEnded && (arg == "--from" || arg == "--to")) {
            if (!hasValue) return "параметру " + arg + " нужно число";
            long double& target = arg == "--from" ? Options.From : Options.To;
            // isfinite refuses infinities and NaN that ParseReal may accept, which keeps From and
            // To finite when given.
            if (!ParseReal(Args[++i], target, '.') || !std::isfinite(target))
                return "не число: " + Args[i];
            (arg == "--from" ? Options.HasFrom : Options.HasTo) = true;
        } else if (!optionsEnded && arg == "--set") {
            // A --set given as the last argument leaves an empty setting, which the check below
            // reports.
            const std::string setting = hasValue ? Args[++i] : std::string();
            const size_t equals = setting.find('=');
            long double value = 0;
            if (equals == std::string::npos || equals == 0 ||
                !ParseReal(setting.substr(equals + 1), value, '.'))
                return "параметру --set нужно ИМЯ=ЗНАЧЕНИЕ: " + setting;
            Options.Settings.emplace_back(setting.substr(0, equals), value);
        } else if (std::optional<std::string> taken =
                       !optionsEnded && Extra ? Extra(Args, i) : std::nullopt) {
            // nullopt means Extra declined the argument, and the branches below try it. "" means
            // Extra took it and moved i.
            if (!taken->empty()) return *taken;
        } else if (!Options.HasFormula && (optionsEnded || arg.empty() || arg[0] != '-' ||
                                           (arg.size() > 1 && arg[1] != '-'))) {
            // Reached when the argument follows "--", is empty, has no leading '-', or is a single
            // dash and then a non-dash ("-x", "-1"). A bare "-" and any "--name" fall to the error
            // below.
            Options.Formula = arg;
            Options.HasFormula = true;
        } else {
            return "лишний аргумент: " + arg;
        }
    }
    // With --help, a missing formula or missing ends are not errors.
    if (Options.Help) return std::string();
    if (!Options.HasFormula) return "нет формулы";
    if (!Options.HasFrom || !Options.HasTo) return "нужны --from и --to";
    return std::string();
}
