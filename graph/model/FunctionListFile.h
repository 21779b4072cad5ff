// Function-list files: the sections "Functions" and "Parametrs" of an INI file.
#pragma once

#include <string>
#include <utility>
#include <vector>

class TFunction;
class TSeries;
class TParameterList;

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

// Appends the file's functions to the series and adds or updates its parameters; clears
// nothing. A missing file or section gives nothing. A file that exists but cannot be read
// raises Exception. When the series fills up, or a parameter's name is no identifier, the rest
// is still read and the first such error is raised at the end. FileName is UTF-8. Notes, when
// given, receive what the load met (also when it raises).
void LoadFunctionList(const std::string& FileName, TSeries& Series, TParameterList& Parameters,
                      TListLoadNotes* Notes = nullptr);

// Rewrites the two sections of the file from the series and the parameters (in list order),
// keeping the file's other sections. The old file is replaced only by a completely written new
// one; a failure raises Exception with the file's name and leaves the old file as it was.
void SaveFunctionList(const std::string& FileName, const TSeries& Series,
                      const TParameterList& Parameters);
