// The user's decimal separator, read once from the locale of the environment.
#pragma once

// ',' under a Russian locale, '.' under an English one or the C locale. The first call reads
// the environment (LC_ALL, LC_NUMERIC, LANG) without changing the C library's locale.
char DecimalSeparator();

// Overrides the separator for the rest of the run (tests, the command line's option).
void SetDecimalSeparator(char separator);
