// What one derivative came to: its text, or the kind of failure and the reason.
#pragma once

#include <string>

// The text a user reads in place of a derivative that could not be formed.
extern const char* const DerivativeErrorMarker; // "Ошибка"

// Why a derivative could not be formed.
enum TDeriveFailure : int {
    dfNone = 0,          // it could
    dfAbsoluteValue = 1, // the formula holds ABS, which has no derivative rule
    dfTooLarge = 2,      // a text or the work outgrew its limit (DerivLimits.h)
    dfTooDeep = 3,       // the bracket nesting or the recursion of the rules outgrew its limit
    dfOutOfMemory = 4,   // an allocation failed
    dfOther = 5,         // another error of the rules (the reason says which)
    dfNotBuilt = 6,      // the formula itself does not build (the reason is the engine's message)
};

struct TDeriveResult {
    std::string Text; // the derivative; "" for an empty formula or a failure
    TDeriveFailure Failure = dfNone;
    std::string Reason = {}; // a Russian sentence; "" for dfNone

    bool Failed() const { return Failure != dfNone; }
};

// The result as a user reads it: its text, or DerivativeErrorMarker for a failure.
std::string ShownText(const TDeriveResult& result);

// Why there is no derivative, as a user reads it: the reason, after the line
// "Формула не строится:" for dfNotBuilt (the reason then is the engine's message); "" for dfNone.
std::string FailureText(TDeriveFailure failure, const std::string& reason);
