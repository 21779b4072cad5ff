// The texts a user reads: display form of a derivative, and identifiers replaced by others.
#pragma once

#include <string>
#include <string_view>

// The internal text with one enclosing bracket pair removed, the table's names in their
// display spelling (Sin, ArcTg; also inside longer identifiers: LOG2 becomes Log2) and the
// point turned into the user's decimal separator.
std::string ToDisplayForm(std::string_view text);

// The text with every whole occurrence of the identifier oldName (between blanks, brackets,
// operators or `;`) replaced by newName: X in SIN(X) is replaced, in AX, X0 or EXP it is not.
// Leading and trailing blanks of the result are removed.
std::string ReplaceIdentifier(std::string_view text, std::string_view oldName,
                              std::string_view newName);

// The text with the letters a-z raised to upper case; other bytes stay.
std::string UpperAscii(std::string_view text);
