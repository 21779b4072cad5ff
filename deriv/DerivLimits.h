// Bounds that keep the simplifier and the differentiator finite in time, memory and stack.
#pragma once

#include "platform/core/Exception.h"

#include <cstddef>
#include <string_view>

// Which bound an ETooComplex met.
enum TComplexity : int {
    cxTooLarge = 0, // a text or the work outgrew its limit
    cxTooDeep = 1,  // the bracket nesting or the recursion of the rules
};

// Raised when a text or the work on it outgrows the bounds below; the differentiator turns it
// into its error marker, the simplifier passes it on.
class ETooComplex : public Exception {
public:
    explicit ETooComplex(TComplexity kind = cxTooLarge);
    TComplexity Kind;
};

// One level of the recursion of the rules or of the simplifier, counted in `depth` while the
// guard lives (also when the level raises). A level beyond MaxRecursionDepth is not entered:
// the guard raises ETooComplex(cxTooDeep) and leaves the count as it was.
class TDepthGuard {
public:
    explicit TDepthGuard(int& depth);
    ~TDepthGuard() { --Depth; }
    TDepthGuard(const TDepthGuard&) = delete;
    TDepthGuard& operator=(const TDepthGuard&) = delete;

private:
    int& Depth;
};

// The longest text either of them takes or makes (input, any intermediate or final result).
constexpr size_t MaxTextLength = 16u << 20;

// The deepest bracket nesting of a text they take; deeper texts are refused before any work.
constexpr int MaxNestingDepth = 400;

// The deepest recursion of the differentiator's rules (products of many factors recurse once
// per factor) and of the simplifier (once per nesting level of sums).
constexpr int MaxRecursionDepth = 1500;

// Characters the differentiator may pass through its rules for one call of Derive or
// DeriveOrder (all orders together), and the simplifier for one top-level SimplifySum.
constexpr size_t MaxDeriveWork = size_t(1) << 26;
constexpr size_t MaxSimplifyWork = size_t(1) << 26;
// What one order costs at least, whatever its text, so that small texts that never repeat
// (x*sin(x), simplified) still end within the bound.
constexpr size_t OrderOverhead = 4096;

// The memo of simplified texts is cleared when its keys and values pass this many bytes.
constexpr size_t MaxMemoBytes = 64u << 20;

// How the brackets of a text nest.
enum TNesting : int {
    nsSound = 0,   // every `(` closed, no `)` before its `(`, at most MaxNestingDepth deep
    nsUnsound = 1, // a `)` without its `(` or a `(` never closed
    nsTooDeep = 2, // sound so far but deeper than MaxNestingDepth
};

TNesting CheckNesting(std::string_view text);
