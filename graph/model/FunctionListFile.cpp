#include "graph/model/FunctionListFile.h"

#include "expr/ExprText.h"
#include "graph/model/FieldText.h"
#include "graph/model/ListFileText.h"
#include "graph/model/Parameters.h"
#include "graph/model/Series.h"
#include "platform/core/DecimalSeparator.h"
#include "platform/core/Exception.h"
#include "platform/core/NumberText.h"

#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

#include <algorithm>
#include <exception>
#include <utility>
#include <vector>

namespace {

const char* const FunctionsSection = "Functions";
const char* const ParametersSection = "Parametrs";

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
        return ParseReal(Text, Object.ParamFunc.MinT, DecimalSeparator());
    case 8:
        return ParseReal(Text, Object.ParamFunc.MaxT, DecimalSeparator());
    case 9:
        return ParseIntField(Text, Object.ParamFunc.PointCount);
    }
    return false;
}

// The keys and values of a section in the order they stand in the file.
std::vector<std::pair<std::string, std::string>> SectionEntries(const CSimpleIniA& Ini,
                                                                const char* Section) {
    std::vector<std::pair<int, std::pair<std::string, std::string>>> ordered;
    if (const CSimpleIniA::TKeyVal* keys = Ini.GetSection(Section)) {
        for (const auto& [key, value] : *keys)
            ordered.push_back({key.nOrder, {key.pItem, value}});
    }
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::pair<std::string, std::string>> entries;
    entries.reserve(ordered.size());
    for (auto& entry : ordered)
        entries.push_back(std::move(entry.second));
    return entries;
}

// Removes a section's entries but keeps its place in the file.
void EmptySection(CSimpleIniA& Ini, const char* Section) {
    CSimpleIniA::TNamesDepend keys;
    Ini.GetAllKeys(Section, keys);
    std::vector<std::string> names;
    for (const auto& key : keys)
        names.emplace_back(key.pItem);
    for (const auto& name : names)
        Ini.Delete(Section, name.c_str(), false);
}

// An entry is one line of the file: line breaks inside a text become blanks.
std::string OneLine(std::string Value) {
    std::replace_if(
        Value.begin(), Value.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return Value;
}

void LoadIni(CSimpleIniA& Ini, const TListFileText& File, const std::string& FileName) {
    if (Ini.LoadData(File.Text) < 0)
        throw Exception("Не удалось прочитать файл «" + FileName + "».");
}

} // namespace

int ReadFunctionEntry(const std::string& Value, TFunction& Object) {
    const int length = static_cast<int>(Value.size());
    int pos = 1;
    const bool ordinary = TrimField(ExtractToken(Value, pos, "|")) == "0";
    const int lastField = ordinary ? 4 : 9;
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
    const char separator = DecimalSeparator();
    const TParamFunc& range = Object.ParamFunc;
    return "1|" + Object.Caption() + "|" + Object.Formula() + "|" + Object.FormulaY() + "|" +
           color + "|" + visible + "|" + FormatGeneral(range.MinT, 15, separator) + "|" +
           FormatGeneral(range.MaxT, 15, separator) + "|" + std::to_string(range.PointCount);
}

void LoadFunctionList(const std::string& FileName, TSeries& Series, TParameterList& Parameters,
                      TListLoadNotes* Notes) {
    TListLoadNotes unused;
    TListLoadNotes& notes = Notes ? *Notes : unused;
    const TListFileText file = ReadListFileText(FileName);
    if (!file.Exists) return;
    CSimpleIniA ini(true, true, false);
    LoadIni(ini, file, FileName);
    notes.HasFunctions = ini.GetSection(FunctionsSection) != nullptr;
    notes.HasParameters = ini.GetSection(ParametersSection) != nullptr;

    std::exception_ptr firstError;
    for (const auto& [key, value] : SectionEntries(ini, FunctionsSection)) {
        try {
            if (const int field = ReadFunctionEntry(value, Series.Add()))
                notes.Problems.emplace_back(key, "поле " + std::to_string(field) +
                                                     " не прочитано, запись прочитана до него");
            notes.FunctionKeys.push_back(key);
        } catch (const Exception& error) {
            notes.Problems.emplace_back(key, error.Message);
            firstError = std::current_exception(); // the series is full
            break;
        }
    }
    for (const auto& [key, value] : SectionEntries(ini, ParametersSection)) {
        try {
            Parameters.ParamFromText(value);
        } catch (const Exception& error) {
            notes.Problems.emplace_back(key, error.Message);
            if (!firstError) firstError = std::current_exception();
        }
    }
    if (firstError) std::rethrow_exception(firstError);
}

void SaveFunctionList(const std::string& FileName, const TSeries& Series,
                      const TParameterList& Parameters) {
    const TListFileText file = ReadListFileText(FileName);
    CSimpleIniA ini(true, true, false);
    ini.SetSpaces(false);
    if (file.Exists) LoadIni(ini, file, FileName);

    EmptySection(ini, FunctionsSection);
    EmptySection(ini, ParametersSection);
    for (int i = 0; i < Series.Count(); ++i) {
        const std::string key = "f" + std::to_string(i);
        ini.SetValue(FunctionsSection, key.c_str(),
                     OneLine(FunctionEntryText(Series.GetItem(i))).c_str());
    }
    for (int j = 0; j < Parameters.Count(); ++j) {
        const std::string key = "p" + std::to_string(j);
        ini.SetValue(ParametersSection, key.c_str(),
                     OneLine(Parameters.ParamToText(Parameters.Item(j))).c_str());
    }
    if (Series.Count() == 0) ini.Delete(FunctionsSection, nullptr);
    if (Parameters.Count() == 0) ini.Delete(ParametersSection, nullptr);

    std::string text;
    if (ini.Save(text) < 0) throw Exception("Не удалось записать файл «" + FileName + "».");
    WriteListFileText(FileName, text, file.Crlf);
}
