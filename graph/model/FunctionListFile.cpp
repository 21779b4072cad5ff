/*
 * Loads and saves the function and parameter sections of a list file held as INI text. A function
 * entry is "|"-separated: field 1 chooses ordinary ("0") or parametric, and the field readers
 * follow the layout FunctionEntryText writes. An entry that stops at a bad field keeps its
 * original text in KeptEntry, which FunctionListText writes back while the object still gives the
 * same entry. Loading collects problems entry by entry and raises one exception naming them only
 * after every entry has been read.
 */
#include "graph/model/FunctionListFile.h"

#include "expr/ExprText.h"
#include "graph/model/FieldText.h"
#include "graph/model/ListFileText.h"
#include "graph/model/Parameters.h"
#include "graph/model/Series.h"
#include "platform/core/DecimalSeparator.h"
#include "platform/core/Exception.h"
#include "platform/core/IniDocument.h"
#include "platform/core/NumberText.h"

#include <utility>
#include <vector>

namespace {

const char* const FunctionsSection = "Functions";
const char* const ParametersSection = "Parametrs";

// Fields 2 to 4 of an ordinary entry: formula, colour, visibility. False for a field that does not
// parse or has no meaning here.
bool ReadOrdinaryField(int Field, const std::string& Text, TFunction& Object) {
    switch (Field) {
    case 2:
        Object.SetFormula(0, Text);
        return true;
    case 3: {
        TColor color;
        if (!ParseColorField(Text, color)) return false;
        Object.SetColor(color);
        return true;
    }
    case 4: {
        bool visible;
        if (!ParseFlagField(Text, visible)) return false;
        Object.SetVisible(visible);
        return true;
    }
    }
    return false;
}

// Fields of a parametric entry: caption, x and y formulas, colour and visibility (read as ordinary
// fields 3 and 4), then the t range ends and the point count.
bool ReadParametricField(int Field, const std::string& Text, TFunction& Object) {
    switch (Field) {
    case 2:
        Object.SetCaption(Text);
        return true;
    case 3:
        Object.SetFormula(0, Text);
        Object.SetParametric(true);
        return true;
    case 4:
        Object.SetFormula(1, Text);
        return true;
    case 5:
    case 6:
        return ReadOrdinaryField(Field - 2, Text, Object);
    case 7:
    case 8:
    case 9: {
        // The range is written back whether or not the field parsed.
        TParamFunc range = Object.ParamFunc();
        const bool read = Field == 9   ? ParseIntField(Text, range.PointCount)
                          : Field == 7 ? ParseRealEitherSeparator(Text, range.MinT)
                                       : ParseRealEitherSeparator(Text, range.MaxT);
        Object.SetParamFunc(range);
        return read;
    }
    }
    return false;
}

// The name of the file without its folder, as load errors show it.
std::string ShortName(const std::string& FileName) {
    const size_t slash = FileName.find_last_of('/');
    return slash == std::string::npos ? FileName : FileName.substr(slash + 1);
}

} // namespace

int ReadFunctionEntry(const std::string& Value, TFunction& Object) {
    const int length = static_cast<int>(Value.size());
    int pos = 1;
    // Any first field other than "0" reads the entry as parametric; the object itself turns
    // parametric only when field 3 is reached.
    const bool ordinary = TrimField(ExtractToken(Value, pos, "|")) == "0";
    const int lastField = ordinary ? 4 : 9;
    // An entry with fewer fields ends the loop early and returns 0, the unread parts staying as
    // the object had them.
    for (int field = 2; field <= lastField && pos <= length; ++field) {
        const std::string text = TrimField(ExtractToken(Value, pos, "|"));
        const bool converted = ordinary ? ReadOrdinaryField(field, text, Object)
                                        : ReadParametricField(field, text, Object);
        if (!converted) return field;
    }
    return 0;
}

std::string FunctionEntryText(const TFunction& Object) {
    const std::string color = ColorField(Object.Color());
    const std::string visible = BoolToText(Object.Visible());
    if (!Object.Parametric()) return "0|" + Object.Formula() + "|" + color + "|" + visible;
    // The real numbers are written with the current decimal separator, which
    // ParseRealEitherSeparator reads back either way.
    const char separator = DecimalSeparator();
    const TParamFunc& range = Object.ParamFunc();
    return "1|" + Object.Caption() + "|" + Object.Formula() + "|" + Object.FormulaY() + "|" +
           color + "|" + visible + "|" + FormatGeneral(range.MinT, 15, separator) + "|" +
           FormatGeneral(range.MaxT, 15, separator) + "|" + std::to_string(range.PointCount);
}

// The note on an entry whose reading stopped at a field.
static std::string StoppedAtField(int Field) {
    return "поле " + std::to_string(Field) + " не прочитано, запись прочитана до него";
}

// The entry of the parameter named in Value, read whole or not; nullptr when it was skipped.
static const TParametr* ParameterOfEntry(const TParameterList& Parameters,
                                         const std::string& Value) {
    int pos = 1;
    const TParametr* param = nullptr;
    Parameters.IsNewParamName(TrimField(ExtractToken(Value, pos, "|")), &param);
    return param;
}

// At most this many problems are named in the error of a load; the rest are counted.
constexpr size_t ProblemsNamed = 10;

void LoadFunctionListText(const TListFileText& File, const std::string& FileName, TSeries& Series,
                          TParameterList& Parameters, TListLoadNotes* Notes) {
    TListLoadNotes unused;
    // Without Notes the problems still go into this local and are raised.
    TListLoadNotes& notes = Notes ? *Notes : unused;
    // A missing file leaves the series, the parameters and the notes untouched.
    if (!File.Exists) return;
    const TIniDocument ini(File.Text);
    notes.HasFunctions = ini.HasSection(FunctionsSection);
    notes.HasParameters = ini.HasSection(ParametersSection);

    {
        TSeriesUpdate update(Series);
        for (const auto& [key, value] : ini.Entries(FunctionsSection)) {
            try {
                TFunction& object = Series.Add();
                // Example: "0|x^2|$FF|zz" stops at field 4, so the object keeps that text with the
                // entry it gives now; saved unchanged, the original line is written again.
                if (const int field = ReadFunctionEntry(value, object)) {
                    notes.Problems.emplace_back(key, StoppedAtField(field));
                    object.KeptEntry = {value, FunctionEntryText(object)};
                }
                notes.FunctionKeys.push_back(key);
            } catch (const Exception& error) {
                notes.Problems.emplace_back(key, error.Message); // the series is full
                break;
            }
        }
    }
    {
        TParameterUpdate update(Parameters);
        for (const auto& [key, value] : ini.Entries(ParametersSection)) {
            try {
                const int field = Parameters.ParamFromText(value);
                if (field) notes.Problems.emplace_back(key, StoppedAtField(field));
                if (const TParametr* param = ParameterOfEntry(Parameters, value))
                    Parameters.SetKeptEntry(
                        *param,
                        field ? TKeptEntry{value, Parameters.ParamToText(*param)} : TKeptEntry{});
            } catch (const Exception& error) {
                notes.Problems.emplace_back(key, error.Message);
            }
        }
    }
    // Raised after the brackets closed, so that their notifications never run while it unwinds.
    if (notes.Problems.empty()) return;
    // Example: 12 problems give 10 lines "file, key: note" and a last line counting the other 2.
    std::string message;
    for (size_t i = 0; i < notes.Problems.size() && i < ProblemsNamed; ++i) {
        if (i) message += "\n";
        message +=
            ShortName(FileName) + ", " + notes.Problems[i].first + ": " + notes.Problems[i].second;
    }
    if (notes.Problems.size() > ProblemsNamed)
        message +=
            "\nи ещё записей с ошибками: " + std::to_string(notes.Problems.size() - ProblemsNamed);
    // Notes stay filled when this is raised, so a caller passing them can still use them.
    throw Exception(message);
}

bool HoldsListSections(const std::string& Text) {
    const TIniDocument ini(Text);
    return ini.HasSection(FunctionsSection) || ini.HasSection(ParametersSection);
}

std::string FunctionListText(const std::string& OldText, const TSeries& Series,
                             const TParameterList& Parameters) {
    // New lines follow the file's own line ends; a new file's lines end with "\n".
    TIniDocument ini(OldText, "\n");

    std::vector<std::pair<std::string, std::string>> entries;
    entries.reserve(static_cast<size_t>(Series.Count()));
    // Keys are renumbered by position, f0, f1, …, so entries are written in series order whatever
    // keys they were read under.
    for (int i = 0; i < Series.Count(); ++i)
        entries.emplace_back("f" + std::to_string(i), Series.GetItem(i).KeptEntry.TextFor(
                                                          FunctionEntryText(Series.GetItem(i))));
    ini.ReplaceSection(FunctionsSection, entries);

    entries.clear();
    entries.reserve(static_cast<size_t>(Parameters.Count()));
    // Parameters likewise become p0, p1, …, each kept text written back only while its entry is
    // unchanged.
    for (int j = 0; j < Parameters.Count(); ++j)
        entries.emplace_back(
            "p" + std::to_string(j),
            Parameters.Item(j).KeptEntry.TextFor(Parameters.ParamToText(Parameters.Item(j))));
    ini.ReplaceSection(ParametersSection, entries);
    return ini.Text();
}
