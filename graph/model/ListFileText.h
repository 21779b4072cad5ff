// The text of a list file: its encoding on disk, kept when the file is written back.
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

// Reads a file as UTF-8 when its bytes are valid UTF-8 (with or without a byte-order mark),
// else as code page 1251. A missing file gives Exists false; a file that exists but cannot be
// read raises Exception with the file's name.
TListFileText ReadListFileText(const std::string& FileName);

// Writes UTF-8 text in the encoding asked for (see TListEncoding) through SaveFileBytes: the
// old file is replaced only by a completely written new one, a device or a named pipe is
// written in place, and a failure raises Exception with the file's name.
void WriteListFileText(const std::string& FileName, const std::string& Text,
                       TListEncoding Encoding);
