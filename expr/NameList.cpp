/*
 * Orders names byte by byte, folding only ASCII a..z to upper case, as TNoCaseLess needs for the
 * sorted name map.
 */
#include "expr/NameList.h"

namespace {

inline unsigned char Upper(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return (u >= 'a' && u <= 'z') ? static_cast<unsigned char>(u - 'a' + 'A') : u;
}

} // namespace

// Compares unsigned bytes, so non-ASCII bytes sort after ASCII ones. A proper prefix sorts first,
// e.g. "sin" before "SINH".
int CompareNamesNoCase(std::string_view a, std::string_view b) {
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        unsigned char x = Upper(a[i]);
        unsigned char y = Upper(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}
