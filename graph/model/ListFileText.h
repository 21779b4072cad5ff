// The text of a list file and its encoding on disk, kept when the file is written back.
#pragma once

#include <string>

// The encoding a list file is written in.
enum class TListEncoding {
    Open,   // nothing decided yet (a new file, or one of ASCII only): code page 1251 when
            // every character has a place there, else UTF-8
    Utf8,   // UTF-8, also when every character would fit code page 1251
    Cp1251, // code page 1251 while every character has a place there, else UTF-8
};

struct TListFileText {
    bool Exists = false; // the file was there
    std::string Text;    // UTF-8; every byte of the file otherwise as it stands (line ends, a
                         // byte-order mark)
    TListEncoding Encoding = TListEncoding::Open;
};

// The text of a file's bytes: UTF-8 when they are valid UTF-8 (with or without a byte-order
// mark), else code page 1251. Exists is set.
TListFileText DecodeListBytes(std::string Bytes);

// The bytes of UTF-8 text in the encoding asked for (see TListEncoding). Code page 1251 bytes
// that are valid UTF-8 and not plain ASCII would be read back as UTF-8 and so as other
// characters: such a text is written in UTF-8.
std::string EncodeListText(const std::string& Text, TListEncoding Encoding);
