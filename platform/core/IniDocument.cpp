/*
 * Answers every query and edit by rescanning FText with FindSection, which records byte offsets of
 * the first matching section's header and key lines. No scan is cached, so offsets are used only
 * until the next change to FText. Readers slice keys and values out at those offsets, and writers
 * splice bytes in at them, leaving all other bytes untouched. Added lines take their ending from
 * LineEnding, which counts the endings already present, and EntryLine flattens line breaks to
 * blanks.
 */
#include "platform/core/IniDocument.h"

#include <algorithm>

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view Trimmed(std::string_view Text) {
    while (!Text.empty() && IsBlank(Text.front()))
        Text.remove_prefix(1);
    while (!Text.empty() && IsBlank(Text.back()))
        Text.remove_suffix(1);
    return Text;
}

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return LowerAscii(x) == LowerAscii(y);
           });
}

// True also for an empty text: nothing needs ending there.
bool EndsWithLineBreak(const std::string& Text) {
    return Text.empty() || Text.back() == '\n' || Text.back() == '\r';
}

std::string OneLine(std::string_view Text) {
    // Used for keys, values and section names written, so none of them can break a line.
    std::string result(Text);
    std::replace_if(
        result.begin(), result.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return result;
}

} // namespace

struct TIniDocument::TLine {
    size_t Begin = 0;      // first byte
    size_t End = 0;        // the byte after the content, where the line ending starts
    size_t Next = 0;       // the byte after the line ending
    size_t ValueBegin = 0; // a key line's first byte after '='
};

struct TIniDocument::TSectionLines {
    TLine Header;
    std::vector<TLine> Keys; // its key lines in order
};

TIniDocument::TIniDocument(std::string Text, std::string_view DefaultLineEnding)
    : FText(std::move(Text)), FDefaultLineEnding(DefaultLineEnding) {}

std::optional<TIniDocument::TSectionLines>
TIniDocument::FindSection(std::string_view Section) const {
    // One pass over the lines; only the lines of the section found are kept.
    const std::string_view text = FText;
    // A leading byte-order mark is stepped over and never copied into a line, so it stays where it
    // is on every edit.
    size_t at = text.substr(0, ByteOrderMark.size()) == ByteOrderMark ? ByteOrderMark.size() : 0;
    std::optional<TSectionLines> found;
    while (at < text.size()) {
        TLine line;
        line.Begin = at;
        const size_t brk = text.find_first_of("\r\n", at);
        line.End = brk == std::string_view::npos ? text.size() : brk;
        // "\r\n" is one two-byte ending, and a lone "\r" or "\n" is one byte. The last line
        // without a break has Next == End == text size, which SetValue relies on.
        line.Next = brk == std::string_view::npos       ? text.size()
                    : text.compare(brk, 2, "\r\n") == 0 ? brk + 2
                                                        : brk + 1;
        at = line.Next;
        const std::string_view content = Trimmed(text.substr(line.Begin, line.End - line.Begin));
        if (content.empty() || content.front() == ';' || content.front() == '#') continue;
        if (content.front() == '[') { // a header, or a foreign line without ']'
            const size_t close = content.find(']');
            // A '[' line without ']' is skipped entirely: neither header nor key, even inside the
            // found section.
            if (close == std::string_view::npos) continue;
            // A later header ends the found section. Before a match, scanning goes on, so
            // duplicate sections after the first are never read.
            if (found) break;
            if (SameName(Trimmed(content.substr(1, close - 1)), Section))
                found = TSectionLines{line, {}};
            continue;
        }
        if (!found) continue;
        const size_t equals = content.find('=');
        // A line such as "=5" has an empty key and is not taken as a key line.
        if (equals != std::string_view::npos && !Trimmed(content.substr(0, equals)).empty()) {
            // Trimming only removes blanks, which are never '=', so the first '=' of the raw line
            // is the one found in the trimmed content.
            line.ValueBegin = text.find('=', line.Begin) + 1;
            found->Keys.push_back(line);
        }
    }
    return found;
}

std::string_view TIniDocument::KeyOf(const TLine& Line) const {
    // ValueBegin − 1 is the '=', so the key is the bytes from Begin up to it, trimmed.
    return Trimmed(std::string_view(FText).substr(Line.Begin, Line.ValueBegin - 1 - Line.Begin));
}

std::string TIniDocument::ValueOf(const TLine& Line) const {
    // Blanks are kept; the line ending is not part of the value.
    return FText.substr(Line.ValueBegin, Line.End - Line.ValueBegin);
}

std::string TIniDocument::LineEnding() const {
    size_t crlf = 0;
    size_t lf = 0;
    size_t cr = 0;
    for (size_t at = FText.find_first_of("\r\n"); at != std::string::npos;
         at = FText.find_first_of("\r\n", at + 1)) {
        if (FText.compare(at, 2, "\r\n") == 0)
            ++crlf, ++at;
        else
            ++(FText[at] == '\n' ? lf : cr);
    }
    // Only a strict majority wins; a tie or no ending at all gives the default.
    if (crlf > lf && crlf > cr) return "\r\n";
    if (lf > crlf && lf > cr) return "\n";
    if (cr > crlf && cr > lf) return "\r";
    return FDefaultLineEnding;
}

std::string TIniDocument::EntryLine(std::string_view Key, std::string_view Value) const {
    return OneLine(Key) + "=" + OneLine(Value);
}

bool TIniDocument::HasSection(std::string_view Section) const {
    return FindSection(Section).has_value();
}

std::optional<std::string> TIniDocument::Value(std::string_view Section,
                                               std::string_view Key) const {
    const std::optional<TSectionLines> section = FindSection(Section);
    if (!section) return std::nullopt;
    for (const TLine& line : section->Keys) {
        if (SameName(KeyOf(line), Key)) return ValueOf(line);
    }
    return std::nullopt;
}

std::vector<std::pair<std::string, std::string>>
TIniDocument::Entries(std::string_view Section) const {
    std::vector<std::pair<std::string, std::string>> entries;
    const std::optional<TSectionLines> section = FindSection(Section);
    if (!section) return entries;
    entries.reserve(section->Keys.size());
    for (const TLine& line : section->Keys)
        entries.emplace_back(std::string(KeyOf(line)), ValueOf(line));
    return entries;
}

void TIniDocument::AppendSection(std::string_view Section,
                                 const std::vector<std::string>& NewLines) {
    const std::string ending = LineEnding();
    // Without this the header would be glued to a last line that has no ending.
    if (!EndsWithLineBreak(FText)) FText += ending;
    FText += "[" + OneLine(Section) + "]" + ending;
    for (const std::string& line : NewLines)
        FText += line + ending;
}

void TIniDocument::SetValue(std::string_view Section, std::string_view Key,
                            std::string_view Value) {
    const std::optional<TSectionLines> section = FindSection(Section);
    if (!section) {
        AppendSection(Section, {EntryLine(Key, Value)});
        return;
    }
    for (const TLine& line : section->Keys) {
        if (SameName(KeyOf(line), Key)) {
            // Only the bytes from after '=' to the line ending are replaced, so the key's spelling
            // and blanks before '=' stay.
            FText.replace(line.ValueBegin, line.End - line.ValueBegin, OneLine(Value));
            return;
        }
    }
    const TLine& after = section->Keys.empty() ? section->Header : section->Keys.back();
    const std::string ending = LineEnding();
    std::string inserted = EntryLine(Key, Value) + ending;
    // Only the last line can lack an ending, so the ending goes before the new line instead. For
    // "[s]\r\na=1" plus b=2, the result is "[s]\r\na=1\r\nb=2\r\n".
    if (after.Next == after.End) inserted.insert(0, ending); // the last line, without an ending
    FText.insert(after.Next, inserted);
}

void TIniDocument::ReplaceSection(std::string_view Section,
                                  const std::vector<std::pair<std::string, std::string>>& Entries) {
    const std::optional<TSectionLines> section = FindSection(Section);
    if (!section) {
        if (Entries.empty()) return;
        std::vector<std::string> newLines;
        newLines.reserve(Entries.size());
        for (const auto& [key, value] : Entries)
            newLines.push_back(EntryLine(key, value));
        AppendSection(Section, newLines);
        return;
    }
    const std::vector<TLine>& keys = section->Keys;
    const size_t kept = std::min(keys.size(), Entries.size());
    // Entries left over go after this line.
    const TLine& last = keys.empty() ? section->Header : keys.back();
    const std::string ending = LineEnding();

    // A new text is built in one pass rather than editing FText, because editing in place would
    // shift the offsets FindSection returned.
    std::string text;
    text.reserve(FText.size() + Entries.size() * 32);
    size_t copied = 0; // FText is copied up to here
    for (size_t n = 0; n < keys.size(); ++n) {
        const TLine& line = keys[n];
        // Bytes between key lines, such as comments and foreign lines, are copied unchanged.
        text.append(FText, copied, line.Begin - copied);
        if (n < kept) {
            text += EntryLine(Entries[n].first, Entries[n].second);
            // A rewritten line keeps its original ending.
            text.append(FText, line.End, line.Next - line.End);
        }
        // For a key line beyond the entries, this jump drops it with its ending. With keys a=1,
        // b=2 and the one entry x=9, the result holds x=9 alone.
        copied = line.Next;
    }
    if (Entries.size() > kept) {
        text.append(FText, copied, last.Next - copied);
        copied = last.Next;
        // The line the entries follow may be the last one, without an ending; when it was a
        // key line removed above, the text copied so far ends with its predecessor's ending.
        if (!EndsWithLineBreak(text)) text += ending;
        for (size_t n = kept; n < Entries.size(); ++n)
            text += EntryLine(Entries[n].first, Entries[n].second) + ending;
    }
    // Copies the rest, including any later sections.
    text.append(FText, copied, std::string::npos);
    FText = std::move(text);
}
