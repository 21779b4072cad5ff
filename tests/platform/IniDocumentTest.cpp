/*
 * Tests TIniDocument, which holds an INI text and edits it in place. An unedited text comes back
 * byte for byte. Lookups ignore case and read only the first section of a name. SetValue and
 * ReplaceSection change only the lines they must, keeping comments, foreign lines, the byte-order
 * mark and the text's dominant line ending. HandEdited collects the awkward cases that several
 * tests share.
 */
#include "platform/core/IniDocument.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using TEntries = std::vector<std::pair<std::string, std::string>>;

// A hand-edited file: free text, both kinds of comment, blank lines, a foreign section that
// appears twice, mixed line endings and no final line break.
const std::string HandEdited = "free text before any section\r\n"
                               "; comment\r\n"
                               "[Other]\r\n"
                               "# hash comment\n"
                               "x = 1\r\n"
                               "line without equals\r\n"
                               "\r\n"
                               "[functions]\r\n"
                               "; about f0\r\n"
                               "f0=0|sin(x)|$FF|1\r\n"
                               "\t\r\n"
                               "  F1 =0|x|$00|0\n"
                               "trailing words\r\n"
                               "[OTHER]\r\n"
                               "x=2\r\n"
                               "[Tail]\r\n"
                               "k=v";

TEST(IniDocument, TextIsKeptByteForByte) {
    // These include the empty text, a byte-order mark and a lone final carriage return.
    const std::string texts[] = {"",
                                 "\n",
                                 "\r\n",
                                 "[a]",
                                 "no sections at all",
                                 HandEdited,
                                 "\xEF\xBB\xBF[a]\nk=v\n",
                                 "[a]\r\nk=v\r"};
    for (const std::string& text : texts)
        EXPECT_EQ(TIniDocument(text).Text(), text);
}

TEST(IniDocument, ReadsTheFirstSectionOfANameWithoutCase) {
    const TIniDocument doc(HandEdited);
    struct Case {
        const char* section;
        const char* key;
        std::optional<std::string> value;
    };
    // Keys are trimmed but values are not. Non-key lines, missing sections and text before the
    // first header give no value, even through the empty section name.
    const Case cases[] = {
        {"Other", "x", " 1"},             // value keeps its blanks; the first [OTHER] wins
        {"other", "X", " 1"},             // names and keys without case
        {"Functions", "f1", "0|x|$00|0"}, // key trimmed, LF line
        {"FUNCTIONS", "f0", "0|sin(x)|$FF|1"},
        {"Tail", "k", "v"}, // no final line break
        {"Other", "line without equals", std::nullopt},
        {"Other", "# hash comment", std::nullopt},
        {"Missing", "x", std::nullopt},
        {"", "free text before any section", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(doc.Value(c.section, c.key), c.value) << c.section << "/" << c.key;
    EXPECT_TRUE(doc.HasSection("tail"));
    EXPECT_FALSE(doc.HasSection("Parametrs"));
    // Entries keeps the keys as written, so "F1" keeps its case, and non-key lines in the section
    // are left out.
    EXPECT_EQ(doc.Entries("Functions"), (TEntries{{"f0", "0|sin(x)|$FF|1"}, {"F1", "0|x|$00|0"}}));
    EXPECT_EQ(doc.Entries("Other"), (TEntries{{"x", " 1"}}));
    EXPECT_TRUE(doc.Entries("Missing").empty());
}

TEST(IniDocument, HeadersCommentsAndKeysAreTold) {
    // Blanks inside the brackets are trimmed and text after ']' is ignored. Indented ';' and '#'
    // lines are comments, and "=3" has no key. "[b" lacks ']' and is no header, so "k=4=5" belongs
    // to a, split at its first '='.
    const TIniDocument doc("\xEF\xBB\xBF[ a ]junk\n"
                           "  ;k=1\n"
                           "#k=2\n"
                           "=3\n"
                           "[b\n"
                           "k=4=5\n"
                           "[c]\n");
    EXPECT_TRUE(doc.HasSection("a"));
    EXPECT_FALSE(doc.HasSection("b"));
    EXPECT_EQ(doc.Entries("a"), (TEntries{{"k", "4=5"}}));
    EXPECT_TRUE(doc.Entries("c").empty());
}

TEST(IniDocument, ALoneCarriageReturnEndsALineToo) {
    // Five carriage returns against one line feed make "\r" dominant, so the added "y=2" line ends
    // with it.
    TIniDocument doc("[s]\rk=a\r\rj=b\n[t]\rx=1\r");
    EXPECT_EQ(doc.Entries("s"), (TEntries{{"k", "a"}, {"j", "b"}}));
    EXPECT_EQ(doc.Value("t", "x"), "1");
    doc.SetValue("t", "y", "2"); // the lone "\r" is the dominant ending
    EXPECT_EQ(doc.Text(), "[s]\rk=a\r\rj=b\n[t]\rx=1\ry=2\r");
    // The carriage return in the value becomes a blank, and the second key line goes while the
    // empty line stays.
    doc.ReplaceSection("s", {{"f0", "v\rw"}});
    EXPECT_EQ(doc.Text(), "[s]\rf0=v w\r\r[t]\rx=1\ry=2\r");
}

struct SetCase {
    const char* name;
    std::string text;
    const char* section;
    const char* key;
    const char* value;
    std::string expected;
};

TEST(IniDocument, SetValueChangesOnlyItsLine) {
    // A key is replaced in place; a new key goes after the section's last key line, or after the
    // header if it has none. A missing section is appended, and an empty document takes CRLF. Two
    // LF against one CRLF make LF dominant. Each CR and LF in a value becomes a blank, and only
    // the first section of a name is edited.
    const SetCase cases[] = {
        {"in place, blanks before '=' kept", "[s]\r\n k =old\r\n", "S", "K", "new",
         "[s]\r\n k =new\r\n"},
        {"after the last key line", "[s]\nk=1\n; note\n\n[t]\n", "s", "j", "2",
         "[s]\nk=1\nj=2\n; note\n\n[t]\n"},
        {"right after a header without keys", "[s]\r\n; c\r\n[t]\r\n", "s", "k", "v",
         "[s]\r\nk=v\r\n; c\r\n[t]\r\n"},
        {"last line without ending", "[s]\r\nk=1", "s", "j", "2", "[s]\r\nk=1\r\nj=2\r\n"},
        {"missing section at the end", "x\n[t]\nk=1", "s", "k", "v", "x\n[t]\nk=1\n[s]\nk=v\n"},
        {"empty document takes CRLF", "", "s", "k", "v", "[s]\r\nk=v\r\n"},
        {"dominant LF", "[t]\r\na=1\nb=2\n", "t", "c", "3", "[t]\r\na=1\nb=2\nc=3\n"},
        {"line breaks become blanks", "[s]\n", "s", "k", "a\r\nb", "[s]\nk=a  b\n"},
        {"second section of the name untouched", "[s]\nk=1\n[S]\nk=2\n", "s", "k", "9",
         "[s]\nk=9\n[S]\nk=2\n"},
    };
    for (const SetCase& c : cases) {
        TIniDocument doc(c.text);
        doc.SetValue(c.section, c.key, c.value);
        EXPECT_EQ(doc.Text(), c.expected) << c.name;
        // For the line-break case the stored value is its blanked form "a  b".
        EXPECT_EQ(doc.Value(c.section, c.key), std::string(c.value) == "a\r\nb" ? "a  b" : c.value)
            << c.name;
    }
}

TEST(IniDocument, DefaultLineEndingIsForTextsWithoutADominantOne) {
    // The second argument is the ending used when none dominates, as in the empty text or a tie of
    // one CRLF against one LF.
    TIniDocument doc("", "\n");
    doc.SetValue("s", "k", "v");
    EXPECT_EQ(doc.Text(), "[s]\nk=v\n");
    TIniDocument tie("[a]\r\n[b]\n", "\n");
    tie.SetValue("c", "k", "v");
    EXPECT_EQ(tie.Text(), "[a]\r\n[b]\n[c]\nk=v\n");
}

struct ReplaceCase {
    const char* name;
    std::string text;
    TEntries entries;
    std::string expected;
};

TEST(IniDocument, ReplaceSectionRewritesKeyLinesWhereTheyStand) {
    // The i-th entry is written into the i-th key line; leftover key lines are removed, and extra
    // entries follow the last key line. A missing section is appended under the name as passed,
    // "[S]", but only if there are entries. Any line without an ending gets one before new lines
    // follow.
    const ReplaceCase cases[] = {
        {"same count, comments in between stay",
         "[s]\n; a\nk=1\n# b\nj=2\n\n[t]\nk=1\n",
         {{"f0", "x"}, {"f1", "y"}},
         "[s]\n; a\nf0=x\n# b\nf1=y\n\n[t]\nk=1\n"},
        {"fewer entries remove the rest",
         "[s]\r\nk=1\r\n; c\r\nj=2\r\nfree\r\n",
         {{"f0", "x"}},
         "[s]\r\nf0=x\r\n; c\r\nfree\r\n"},
        {"more entries follow the last key line",
         "[s]\nk=1\n; c\n[t]\n",
         {{"f0", "x"}, {"f1", "y"}},
         "[s]\nf0=x\nf1=y\n; c\n[t]\n"},
        {"no entries empty the section, header kept", "[s]\nk=1\nj=2\n[t]\n", {}, "[s]\n[t]\n"},
        {"no key lines: after the header", "[s]\n\n[t]\n", {{"a", "1"}}, "[s]\na=1\n\n[t]\n"},
        {"missing section appended", "[t]\r\nk=1", {{"a", "1"}}, "[t]\r\nk=1\r\n[S]\r\na=1\r\n"},
        {"missing section and no entries", "[t]\nk=1", {}, "[t]\nk=1"},
        {"last key line without ending",
         "[s]\r\nk=1",
         {{"a", "1"}, {"b", "2"}},
         "[s]\r\na=1\r\nb=2\r\n"},
        {"header without ending", "[s]", {{"a", "1"}}, "[s]\r\na=1\r\n"},
        {"removed last line without ending",
         "[s]\nk=1\nj=2",
         {{"a", "1"}, {"b", "2"}, {"c", "3"}},
         "[s]\na=1\nb=2\nc=3\n"},
        {"only the first of two sections",
         "[s]\nk=1\n[x]\n[S]\nk=2",
         {{"a", "1"}},
         "[s]\na=1\n[x]\n[S]\nk=2"},
        {"byte-order mark kept", "\xEF\xBB\xBF[s]\nk=1\n", {{"a", "1"}}, "\xEF\xBB\xBF[s]\na=1\n"},
    };
    for (const ReplaceCase& c : cases) {
        TIniDocument doc(c.text);
        doc.ReplaceSection("S", c.entries);
        EXPECT_EQ(doc.Text(), c.expected) << c.name;
        // With no entries the section may not exist at all, so Entries is only checked for
        // non-empty cases.
        if (!c.entries.empty()) {
            EXPECT_EQ(doc.Entries("s"), c.entries) << c.name;
        }
    }
}

TEST(IniDocument, ReplacingTheSameEntriesChangesNothing) {
    TIniDocument doc(HandEdited);
    // The identical entries rewrite only the indented line as "F1=0|x|$00|0"; every other byte
    // stays the same.
    doc.ReplaceSection("Functions", {{"f0", "0|sin(x)|$FF|1"}, {"F1", "0|x|$00|0"}});
    // Only the blanks around the second key go: the lines are written as key=value.
    std::string expected = HandEdited;
    // Seven characters, "  F1 =0", become "F1=0".
    expected.replace(expected.find("  F1 =0"), 7, "F1=0");
    EXPECT_EQ(doc.Text(), expected);
    TIniDocument again(doc.Text());
    // A second round with the document's own entries is idempotent.
    again.ReplaceSection("Functions", doc.Entries("Functions"));
    EXPECT_EQ(again.Text(), doc.Text());
}

} // namespace
