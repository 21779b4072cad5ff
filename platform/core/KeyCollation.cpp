/*
 * Orders keys byte by byte through Weight, which puts each character class in its own band so the
 * class decides before the code. Bytes of multi-byte characters are weighed one by one.
 */
#include "platform/core/KeyCollation.h"

namespace {

// The weight of one character under the collation.
int Weight(unsigned char c) {
    if (c >= 128) return 0x300 + c;
    // Lower-case letters take the weights of their capitals: 'b' and 'B' both weigh 0x242, so case
    // never decides.
    if (c >= 'a' && c <= 'z') return 0x200 + (c - 'a' + 'A');
    if (c >= 'A' && c <= 'Z') return 0x200 + c;
    if (c >= '0' && c <= '9') return 0x100 + c;
    return c;
}

} // namespace

int CompareKeys(std::string_view a, std::string_view b) {
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        int d = Weight(static_cast<unsigned char>(a[i])) - Weight(static_cast<unsigned char>(b[i]));
        if (d != 0) return d;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}
