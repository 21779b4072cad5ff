/*
 * Reads the numeric locale of the environment into its own locale_t, leaving the C library's
 * global locale untouched. A separator stored by SetDecimalSeparator takes precedence.
 */
#include "platform/core/DecimalSeparator.h"

#include <atomic>
#include <clocale>
#include <langinfo.h>
#include <locale.h>

namespace {

char SeparatorOfEnvironment() {
    locale_t user = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
    if (user == static_cast<locale_t>(nullptr)) return '.';
    const char* radix = nl_langinfo_l(RADIXCHAR, user);
    // A radix of more than one byte, or none, falls back to '.'.
    char separator = (radix != nullptr && radix[0] != '\0' && radix[1] == '\0') ? radix[0] : '.';
    freelocale(user);
    return separator;
}

std::atomic<char> overridden{'\0'};

} // namespace

char DecimalSeparator() {
    char set = overridden.load(std::memory_order_relaxed);
    if (set != '\0') return set;
    // A function-local static, so the environment is read once, on the first call without an
    // override.
    static const char fromEnvironment = SeparatorOfEnvironment();
    return fromEnvironment;
}

void SetDecimalSeparator(char separator) {
    overridden.store(separator, std::memory_order_relaxed);
}
