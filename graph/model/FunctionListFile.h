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
// 1|Circle|cos(t)|sin(t)|$FF0000|1|0|6,28|400 (reals with the locale's decimal separator).
// Reading stops silently at the end of the entry or at the first field that does not convert;
// what was assigned before stays. Returns the number of that field (the type is field 1), or 0
// when no field failed.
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

// The text of the list file that was OldText (empty for a new file) after SaveFunctionList below.
std::string FunctionListText(const std::string& OldText, const TSeries& Series,
                             const TParameterList& Parameters);

// ---- Files (defined with the file access in FunctionListFileIo.cpp) ----

// Appends the file's functions to the series and adds or updates its parameters; clears
// nothing. A missing file or section gives nothing. A file that exists but cannot be read
// raises Exception. When the series fills up, or a parameter's name is no identifier, the rest
// is still read (what was read stays) and the first such error is raised at the end, naming the
// file without its folder and the entry's key: "default.ini, p3: Недопустимое имя параметра: 1A".
// FileName is UTF-8. The file is read in UTF-8 when its bytes are valid UTF-8, else in code
// page 1251; of sections that appear more than once only the first is read.
// Notes, when given, receive what the load met (also when it raises).
void LoadFunctionList(const std::string& FileName, TSeries& Series, TParameterList& Parameters,
                      TListLoadNotes* Notes = nullptr);

// Makes the key lines of the sections "Functions" and "Parametrs" (the first of each name, found
// without regard to case) the series' functions "f0", "f1" … and the parameters "p0", "p1" … in
// list order, where those lines stand; a missing section is added at the end. Every other byte
// of the file stays as it was: other sections, comments, free text, line ends, and the file's
// encoding (see TListEncoding). The old file is replaced only by a completely written new one
// (see SaveFileBytes); a failure raises Exception with the file's name and leaves the old file
// as it was.
void SaveFunctionList(const std::string& FileName, const TSeries& Series,
                      const TParameterList& Parameters);
