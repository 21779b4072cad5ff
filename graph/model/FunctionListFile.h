// Function-list files: the sections "Functions" and "Parametrs" of an INI file.
#pragma once

#include <string>
#include <utility>
#include <vector>

class TFunction;
class TSeries;
class TParameterList;
struct TListFileText;

// Fills a newly added object from a function entry such as 0|sin(x)*a|$0000FF|1 or
// 1|Circle|cos(t)|sin(t)|$FF0000|1|0|6,28|400 (reals with "." or "," as the decimal separator,
// whatever the locale). Reading stops at the end of the entry or at the first field that does
// not convert; what was assigned before stays. Returns the number of that field (the type is field
// 1), or 0 when no field failed.
int ReadFunctionEntry(const std::string& Value, TFunction& Object);

// What LoadFunctionList met, for callers that report it entry by entry.
struct TListLoadNotes {
    bool HasFunctions = false;  // the file has a "Functions" section
    bool HasParameters = false; // the file has a "Parametrs" section
    // The key of each function added to the series, in the order added.
    std::vector<std::string> FunctionKeys;
    // Each entry that was not taken whole: its key and what is wrong, in file order.
    std::vector<std::pair<std::string, std::string>> Problems;
};

// The function entry of an object, reals with the locale's decimal separator.
std::string FunctionEntryText(const TFunction& Object);

// ---- Text level, no file access ----

// Loads the text of a list file as LoadFunctionList below does; FileName only names the file in
// errors. A text whose Exists is false gives nothing.
void LoadFunctionListText(const TListFileText& File, const std::string& FileName, TSeries& Series,
                          TParameterList& Parameters, TListLoadNotes* Notes = nullptr);

// True when the text has a "Functions" or a "Parametrs" section (names without regard to case).
bool HoldsListSections(const std::string& Text);

// The text of the list file that was OldText (empty for a new file) after SaveFunctionList below.
// An object or parameter read from an entry that was not taken whole, and unchanged since, gets
// that entry's text as it stood (its KeptEntry), so that fields the reader could not take are
// not lost.
std::string FunctionListText(const std::string& OldText, const TSeries& Series,
                             const TParameterList& Parameters);

// ---- Files (defined with the file access in FunctionListFileIo.cpp) ----

// Appends the file's functions to the series and adds or updates its parameters; clears
// nothing. A missing file or section gives nothing. A file that exists but cannot be read
// raises Exception. When the series fills up, a parameter's name is no identifier or an entry's
// field does not convert, the rest is still read (what was read stays) and at the end Exception
// names each such entry on a line of its own (the first ten, then their count), with the file
// without its folder and the entry's key: "default.ini, p3: Недопустимое имя параметра: 1A",
// "default.ini, f2: поле 7 не прочитано, запись прочитана до него". An entry not read whole is
// kept in its object's or parameter's KeptEntry.
// FileName is UTF-8. The file is read in UTF-8 when its bytes are valid UTF-8, else in code
// page 1251; of sections that appear more than once only the first is read.
// Notes, when given, receive what the load met (also when it raises).
void LoadFunctionList(const std::string& FileName, TSeries& Series, TParameterList& Parameters,
                      TListLoadNotes* Notes = nullptr);

// Raises Exception "В файле «FileName» нет ни раздела «Functions», ни раздела «Parametrs»…"
// for a file that exists and holds neither section, so that a caller can refuse it before it
// changes anything. A missing file, or one that cannot be read, passes (LoadFunctionList
// reports the latter).
void CheckFunctionListFile(const std::string& FileName);

// Makes the key lines of the sections "Functions" and "Parametrs" (the first of each name, found
// without regard to case) the series' functions "f0", "f1" … and the parameters "p0", "p1" … in
// list order, where those lines stand; a missing section is added at the end. Every other byte
// of the file stays as it was: other sections, comments, free text, line ends, and the file's
// encoding (see TListEncoding). The old file is replaced only by a completely written new one
// (see SaveFileBytes); a failure raises Exception with the file's name and leaves the old file
// as it was.
void SaveFunctionList(const std::string& FileName, const TSeries& Series,
                      const TParameterList& Parameters);
