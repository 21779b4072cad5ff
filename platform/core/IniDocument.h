// An INI text edited in place: reading and changing keys keeps every other byte as it was.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The text is taken as lines ended by "\r\n", "\n" or a lone "\r" (the last line may have no
// ending), so that no key or value holds a line break.
// - A section header is a line whose first non-blank character is '[' and which has a ']'
//   after it; the name is the text between them, trimmed of blanks (spaces and tabs).
// - A comment is a line whose first non-blank character is ';' or '#'.
// - A key line is any other line inside a section with an '=' after a non-empty key; the key is
//   the text before the first '=', trimmed of blanks; the value is every byte after that '='
//   up to the line ending (blanks included).
// - Lines before the first header, lines without '=', comments and blank lines are kept as they
//   are and are never taken for keys. A UTF-8 byte-order mark at the start is kept and skipped.
// Section names and keys are compared without regard to ASCII case; when a section appears
// more than once, the first one is read and changed, the others are kept as foreign text.
//
// Lines added take the line ending most lines of the text have; on a tie (also in a text
// without any line ending) they take DefaultLineEnding, "\r\n" unless given otherwise. A line
// is added with its ending; a last line without an ending receives one before a line is added
// after it. Line breaks inside keys and values given are written as blanks, so that one entry
// stays one line.
class TIniDocument {
public:
    explicit TIniDocument(std::string Text = {}, std::string_view DefaultLineEnding = "\r\n");

    // The whole text, every byte that was not changed kept.
    const std::string& Text() const { return FText; }

    bool HasSection(std::string_view Section) const;

    // The value of the first key line of that key in the first section of that name.
    std::optional<std::string> Value(std::string_view Section, std::string_view Key) const;

    // Replaces the value of the key's line in place (the bytes before '=' kept), or adds
    // "Key=Value" after the last key line of the section (after its header when it has none);
    // a missing section is added at the end of the text as "[Section]" and the line.
    void SetValue(std::string_view Section, std::string_view Key, std::string_view Value);

    // The key lines of the first section of that name, in the order they stand.
    std::vector<std::pair<std::string, std::string>> Entries(std::string_view Section) const;

    // Makes Entries the key lines of the section: the n-th key line that stands there is
    // rewritten as the n-th entry, key lines left over are removed, entries left over are
    // added after the last key line (after the header when there is none). Comments, blank and
    // foreign lines of the section stay where they stand. A missing section is added at the end
    // of the text unless Entries is empty.
    void ReplaceSection(std::string_view Section,
                        const std::vector<std::pair<std::string, std::string>>& Entries);

private:
    struct TLine;
    struct TSectionLines;

    // The header and key lines of the first section of that name.
    std::optional<TSectionLines> FindSection(std::string_view Section) const;
    std::string_view KeyOf(const TLine& Line) const;
    std::string ValueOf(const TLine& Line) const;
    std::string LineEnding() const;
    std::string EntryLine(std::string_view Key, std::string_view Value) const;
    // Appends "[Section]" and the lines at the end of the text.
    void AppendSection(std::string_view Section, const std::vector<std::string>& NewLines);

    std::string FText;
    std::string FDefaultLineEnding;
};
