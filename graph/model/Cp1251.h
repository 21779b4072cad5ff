// Code page 1251 (Windows Cyrillic) and UTF-8: validation and conversion both ways.
#pragma once

#include <string>
#include <string_view>

// True when the bytes are well-formed UTF-8 (no overlong forms, surrogates or values past
// U+10FFFF). Plain ASCII is valid.
bool IsValidUtf8(std::string_view Bytes);

// Every byte of code page 1251 as UTF-8; the unassigned byte 0x98 becomes U+0098, so that
// the conversion back restores any byte.
std::string Cp1251ToUtf8(std::string_view Bytes);

// The UTF-8 text in code page 1251; false (Result unspecified) when a character has no place
// in the code page or the text is not valid UTF-8.
bool Utf8ToCp1251(std::string_view Text, std::string& Result);
