// The plotted objects: functions y = f(x) and parametric curves, held by the graph's series.
#pragma once

#include "graph/model/Color.h"
#include "graph/model/FieldText.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The t range and sampling of a parametric curve. Reals compare bit for bit: 0 and -0 differ,
// a NaN equals a NaN.
struct TParamFunc {
    int PointCount = 200;
    long double MinT = 0;
    long double MaxT = 0;

    friend bool operator==(const TParamFunc& A, const TParamFunc& B);
};

// One plotted object. Texts are UTF-8; the notifying setters report every change to OnChange.
class TFunction {
public:
    using TNotify = std::function<void(TFunction& Sender)>;

    TFunction() = default;
    TFunction(const TFunction&) = delete;
    TFunction& operator=(const TFunction&) = delete;

    // Index 0: f(x) or x(t) into Formula and Prepared; 1: y(t) into FormulaY and PreparedY;
    // other indices store nothing. The prepared text keeps only the characters of formulas
    // (Cyrillic and other non-ASCII characters are dropped) with the locale's decimal
    // separator turned into the point. Notifies every time, also for an unchanged text.
    void SetFormula(int Index, const std::string& Text);
    // These notify only when the value changes.
    void SetCaption(const std::string& Text);
    void SetParametric(bool Value);
    void SetColor(TColor Value);
    void SetVisible(bool Value);
    void SetParamFunc(const TParamFunc& Value);
    void SetMinT(long double Value);
    void SetMaxT(long double Value);
    void SetPointCount(int Value);

    const std::string& Formula() const { return FFormula; }
    const std::string& FormulaY() const { return FFormulaY; }
    const std::string& Caption() const { return FCaption; }
    bool Parametric() const { return FParametric; }
    TColor Color() const { return FColor; }
    bool Visible() const { return FVisible; }
    const std::string& Prepared() const { return FPrepared; }
    const std::string& PreparedY() const { return FPreparedY; }
    // Whether a formula in use (y(t) only for a parametric curve) was typed with a character
    // the prepared text drops other than blanks: what is left would mean something else ("x²+1"
    // would be x+1), so the object is treated as one whose formula does not build.
    bool DropsTypedCharacters() const;
    const TParamFunc& ParamFunc() const { return FParamFunc; }
    // The number of notifications so far: whoever remembers it knows whether the object
    // changed since.
    uint64_t Revision() const { return FRevision; }

    TNotify OnChange;
    TKeptEntry KeptEntry; // the list-file entry it was read from, when not read whole

private:
    void Changed();

    std::string FFormula;
    std::string FFormulaY;
    std::string FCaption;
    bool FParametric = false;
    TColor FColor = clRed;
    bool FVisible = true;
    std::string FPrepared;
    std::string FPreparedY;
    TParamFunc FParamFunc;
    uint64_t FRevision = 0;
};

// The ordered list of plotted objects, addressed by index; holds at most Capacity items.
// Every notifying change of an item, and every addition, deletion and clearing, fires OnChange.
class TSeries {
public:
    static constexpr int Capacity = 1000;
    using TNotify = std::function<void(TSeries& Sender)>;

    TSeries();
    ~TSeries();
    TSeries(const TSeries&) = delete;
    TSeries& operator=(const TSeries&) = delete;

    int Count() const { return static_cast<int>(Items.size()); }

    // Appends an object with the defaults (ordinary, red, visible, no formula) and returns it.
    // A full series raises Exception and stays as it was.
    TFunction& Add();
    // Raise Exception "Неправильный индекс!" for an index outside 0 … Count − 1.
    TFunction& GetItem(int Index) const;
    void Delete(int Index);
    // Empties the series; notifies also when it was empty.
    void Clear();
    // Fires OnChange when set; inside an update bracket only marks the change for its end.
    void Changed();

    // An update bracket: changes inside it notify once, when the outermost bracket ends (and
    // only when something changed). Brackets nest.
    void BeginUpdate() { ++UpdateDepth; }
    void EndUpdate();

    TNotify OnChange;

private:
    void CheckIndex(int Index) const;

    std::vector<std::unique_ptr<TFunction>> Items;
    int UpdateDepth = 0;
    bool ChangePending = false;
};

// An update bracket for the lifetime of the object.
class TSeriesUpdate {
public:
    explicit TSeriesUpdate(TSeries& Series) : Series(Series) { Series.BeginUpdate(); }
    ~TSeriesUpdate() { Series.EndUpdate(); }
    TSeriesUpdate(const TSeriesUpdate&) = delete;
    TSeriesUpdate& operator=(const TSeriesUpdate&) = delete;

private:
    TSeries& Series;
};

// Appends an ordinary function of that colour and formula, notifying once.
void AddFunction(TSeries& Series, const std::string& Formula, TColor Color);

// The message of a full series.
extern const char* const SeriesFullMessage;
