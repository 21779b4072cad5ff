// Sets the decimal separator for one test and restores the environment's afterwards.
#pragma once

#include "platform/core/DecimalSeparator.h"

class SeparatorGuard {
public:
    explicit SeparatorGuard(char separator) : Saved(DecimalSeparator()) {
        SetDecimalSeparator(separator);
    }
    ~SeparatorGuard() { SetDecimalSeparator(Saved); }
    SeparatorGuard(const SeparatorGuard&) = delete;
    SeparatorGuard& operator=(const SeparatorGuard&) = delete;

private:
    char Saved;
};
