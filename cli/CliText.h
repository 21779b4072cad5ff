// Messages and standard output of curvana-cli: Russian texts, printable bytes, checked writes.
#pragma once

#include <string>
#include <string_view>

// The text as a terminal can show it: "\r\n" becomes a line break, and a byte that is not part
// of a valid UTF-8 sequence (or is a control character other than a line break or a tab) is
// written as \xNN.
std::string PrintableText(std::string_view text);

// Writes the message, made printable, and a line break to standard error.
void PrintMessage(std::string_view message);

// Writes "curvana-cli: " and the message to standard error; returns ExitFailure.
int Failure(std::string_view message);

// Why a file operation failed, in Russian, for the common errno values; others give their
// number.
std::string SystemErrorText(int error);

// The message for an allocation that failed.
extern const char* const OutOfMemoryMessage;

// Reads the value of --decimal-separator: "." or ",".
bool ReadDecimalSeparator(const std::string& text, char& separator);

// Standard output of a command. Every write is checked; the first failure (a full disk, a
// closed pipe) is remembered with its reason.
class TOutput {
public:
    // Writes the text and a line break; false once any write has failed.
    bool Line(std::string_view text);
    bool Failed() const { return Error != 0; }
    // Flushes standard output. Returns status, or ExitFailure with a message on standard error
    // when a write failed.
    int Finish(int status);

private:
    int Error = 0; // errno of the first failed write
};
