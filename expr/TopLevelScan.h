// The right-to-left scans for top-level operators, with the jump over a bracket group chosen by
// the caller.
#pragma once

#include <string_view>

// Positions are 1-based as in ExprText.h, and the scans are those documented there
// (FindLastMulOp, FindProductSplit, FindSumSplit). `opening(view, p)` jumps from the `)` at
// position p of the view to its `(`: it must give what FindOpeningBracket(view, p) gives (0 when
// the `(` lies before the view or there is none), and may read it from an index of the bracket
// pairs instead of the text.

template <class TOpening>
int ScanLastMulOp(std::string_view text, char& op, const TOpening& opening) {
    int i = static_cast<int>(text.size());
    while (i > 0) {
        if (text[static_cast<size_t>(i - 1)] == ')') i = opening(text, i);
        if (i <= 0) break;
        const char c = text[static_cast<size_t>(i - 1)];
        if (c == '*' || c == '/' || c == '^') {
            op = c;
            return i;
        }
        --i;
    }
    op = '\0';
    return 0;
}

template <class TOpening> int ScanProductSplit(std::string_view text, const TOpening& opening) {
    char op = '\0';
    const int first = ScanLastMulOp(text, op, opening);
    int p = first;
    while (op == '^' && p > 0)
        p = ScanLastMulOp(text.substr(0, static_cast<size_t>(p - 1)), op, opening);
    return p > 0 ? p : first;
}

template <class TOpening>
int ScanSumSplit(std::string_view text, int last, const TOpening& opening) {
    const int n = static_cast<int>(text.size());
    int i = last > n ? n : last;
    while (i > 0) {
        if (text[static_cast<size_t>(i - 1)] == ')') i = opening(text, i);
        if (i <= 0) break;
        const char c = text[static_cast<size_t>(i - 1)];
        if (c == '+' || c == '-') {
            // Not the sign of a number's exponent (the `-` of 2.5E-3).
            const char letter = i >= 3 ? text[static_cast<size_t>(i - 2)] : '\0';
            const char digit = i >= 3 ? text[static_cast<size_t>(i - 3)] : '\0';
            if (!(letter == 'E' && digit >= '0' && digit <= '9')) return i;
        }
        --i;
    }
    return 0;
}
