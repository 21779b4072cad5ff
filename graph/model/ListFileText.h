// The text of a list file: its encoding and line ends on disk, and safe replacement on saving.
#pragma once

#include <string>

struct TListFileText {
    bool Exists = false; // the file was there
    std::string Text;    // UTF-8, lines ended by "\n"
    bool Crlf = false;   // the file's lines ended by "\r\n"
};

// Reads a file as UTF-8 when its bytes are valid UTF-8 (a byte-order mark is dropped), else as
// code page 1251. A missing file gives Exists false; a file that exists but cannot be read
// raises Exception with the file's name.
TListFileText ReadListFileText(const std::string& FileName);

// Writes UTF-8 text in code page 1251 when every character has a place there, else in UTF-8
// (without a byte-order mark), with "\r\n" line ends when Crlf is set. The file is replaced
// only by a completely written new one: a failure raises Exception with the file's name and
// leaves the old file as it was.
void WriteListFileText(const std::string& FileName, const std::string& Text, bool Crlf);
