/*
 * Copies the functions and parameters of the work into plain values and compares two such
 * snapshots to find and name the one change between them. It also writes a snapshot back into the
 * series and the parameter list. FindChange runs FunctionChange and ParameterChange separately and
 * merges their verdicts, and ChangeName turns the result into menu text. Restore is the only path
 * that writes to the model. Every comparison goes through the operator== pair below, so KeptEntry
 * never makes two states differ.
 */
#include "app/model/WorkSnapshot.h"

#include "graph/model/Parameters.h"
#include "graph/model/Series.h"

#include <algorithm>
#include <cmath>
#include <map>

const char* const LoadListActionName = "загрузка списка";

namespace {

// Any NaN matches any other NaN, whatever its payload. For other values, the sign-bit test
// separates 0 from -0, which == alone treats as equal.
bool SameReal(long double A, long double B) {
    if (std::isnan(A) || std::isnan(B)) return std::isnan(A) && std::isnan(B);
    return A == B && std::signbit(A) == std::signbit(B);
}

// Names longer than this many characters are cut and end in "…".
constexpr size_t SubjectLength = 40;

// Counts characters as UTF-8 lead bytes, each with its continuation bytes, and stops after
// SubjectLength of them. Example: a 45-letter Cyrillic name (90 bytes) stops at byte 80 and gets
// "…". A name of exactly 40 characters comes back whole, because bytes then reaches the end.
std::string CutSubject(const std::string& Text) {
    size_t bytes = 0, characters = 0;
    while (bytes < Text.size() && characters < SubjectLength) {
        ++bytes;
        // Continuation bytes of a UTF-8 character stay with their lead byte.
        while (bytes < Text.size() && (static_cast<unsigned char>(Text[bytes]) & 0xC0) == 0x80)
            ++bytes;
        ++characters;
    }
    return bytes < Text.size() ? Text.substr(0, bytes) + "…" : Text;
}

std::string FunctionSubject(const TFunctionState& F) {
    return CutSubject(F.Parametric ? F.Caption : F.Formula);
}

} // namespace

TFunctionState FunctionStateOf(const TFunction& F) {
    const TParamFunc& range = F.ParamFunc();
    return {F.Formula(), F.FormulaY(), F.Caption(), F.Parametric(),   F.Color(),
            F.Visible(), range.MinT,   range.MaxT,  range.PointCount, F.KeptEntry};
}

std::vector<TParameterState> ParameterStatesOf(const TParameterList& List) {
    std::vector<TParameterState> states;
    states.reserve(static_cast<size_t>(List.Count()));
    for (int i = 0; i < List.Count(); ++i) {
        const TParametr& p = List.Item(i);
        states.push_back(
            {p.Name, List.Value(p), p.From, p.To, p.Expression, p.Position, p.KeptEntry});
    }
    return states;
}

namespace {

// Setters only where a field differs: SetFormula notifies even for the same text.
void Apply(const TFunctionState& S, TFunction& F) {
    if (F.Formula() != S.Formula) F.SetFormula(0, S.Formula);
    if (F.FormulaY() != S.FormulaY) F.SetFormula(1, S.FormulaY);
    F.SetCaption(S.Caption);
    F.SetParametric(S.Parametric);
    F.SetColor(S.Color);
    F.SetVisible(S.Visible);
    F.SetParamFunc(TParamFunc{S.PointCount, S.MinT, S.MaxT});
    F.KeptEntry = S.KeptEntry;
}

// Whether Longer is Shorter with one item inserted at Index.
template <class T>
bool InsertedAt(const std::vector<T>& Shorter, const std::vector<T>& Longer, size_t Index) {
    // Example: for Shorter {a, b}, Longer {a, x, b} and Index 1, a matches a and b matches
    // Longer[2], so the result is true. Index must not exceed Shorter.size(), and FirstDifference
    // never returns more than that.
    if (Longer.size() != Shorter.size() + 1) return false;
    return std::equal(Shorter.begin(), Shorter.begin() + static_cast<std::ptrdiff_t>(Index),
                      Longer.begin()) &&
           std::equal(Shorter.begin() + static_cast<std::ptrdiff_t>(Index), Shorter.end(),
                      Longer.begin() + static_cast<std::ptrdiff_t>(Index) + 1);
}

// Gives the shorter length when one vector is a prefix of the other: for {a} and {a, b}, the
// result is 1.
template <class T> size_t FirstDifference(const std::vector<T>& A, const std::vector<T>& B) {
    const size_t n = std::min(A.size(), B.size());
    size_t i = 0;
    while (i < n && A[i] == B[i])
        ++i;
    return i;
}

TWorkChange ChangeOfKind(TWorkChangeKind Kind) {
    TWorkChange change;
    change.Kind = Kind;
    return change;
}

// Classifies the difference around the first unequal index i. It is one function inserted at i,
// one removed at i, or, with equal sizes and equal tails after i, one edited at i. Anything else
// is a list load with no index. Example: for Before {f, g, h} and After {f, h}, i is 1, and After
// with g inserted at 1 is Before, so g is reported deleted at 1.
TWorkChange FunctionChange(const std::vector<TFunctionState>& Before,
                           const std::vector<TFunctionState>& After) {
    TWorkChange change;
    // Past this return, equal sizes mean the vectors differ somewhere, so i is below the size and
    // i + 1 stays in range in the edit test.
    if (Before == After) return change;
    const size_t i = FirstDifference(Before, After);
    if (InsertedAt(Before, After, i)) {
        change.Kind = wcAddFunction;
        change.Subject = FunctionSubject(After[i]);
    } else if (InsertedAt(After, Before, i)) {
        change.Kind = wcDeleteFunction;
        change.Subject = FunctionSubject(Before[i]);
    } else if (Before.size() == After.size() &&
               std::equal(Before.begin() + static_cast<std::ptrdiff_t>(i) + 1, Before.end(),
                          After.begin() + static_cast<std::ptrdiff_t>(i) + 1)) {
        change.Kind = wcEditFunction;
        change.Subject = FunctionSubject(After[i]);
        // An edit that empties the shown text falls back to the old text, so the step still names
        // the function.
        if (change.Subject.empty()) change.Subject = FunctionSubject(Before[i]);
    } else {
        change.Kind = wcLoadList;
        return change;
    }
    change.Function = static_cast<int>(i);
    return change;
}

// Matches parameters by exact name, so list order alone is no change. A rename is one deletion
// plus one addition, which makes two changes and so a list load. With no change at all, the result
// stays wcNone with an empty subject.
TWorkChange ParameterChange(const std::vector<TParameterState>& Before,
                            const std::vector<TParameterState>& After) {
    TWorkChange change;
    std::map<std::string, const TParameterState*> before, after;
    for (const TParameterState& p : Before)
        before[p.Name] = &p;
    for (const TParameterState& p : After)
        after[p.Name] = &p;
    int changes = 0;
    for (const auto& [name, p] : after) {
        const auto old = before.find(name);
        if (old == before.end()) {
            ++changes;
            change.Kind = wcAddParameter;
            change.Parameter = name;
        } else if (!(*old->second == *p)) {
            ++changes;
            change.Kind = wcEditParameter;
            change.Parameter = name;
            // Value and Position may differ; any change in From, To or Expression makes this
            // false.
            change.ValueOnly = old->second->From == p->From && old->second->To == p->To &&
                               old->second->Expression == p->Expression;
        }
    }
    for (const auto& [name, p] : before) {
        if (!after.count(name)) {
            ++changes;
            change.Kind = wcDeleteParameter;
            change.Parameter = name;
        }
    }
    // Several changes cannot be named by one object, so the kind and name gathered so far are
    // dropped.
    if (changes > 1) return ChangeOfKind(wcLoadList);
    change.Subject = CutSubject(change.Parameter);
    return change;
}

} // namespace

bool operator==(const TFunctionState& A, const TFunctionState& B) {
    return A.Formula == B.Formula && A.FormulaY == B.FormulaY && A.Caption == B.Caption &&
           A.Parametric == B.Parametric && A.Color == B.Color && A.Visible == B.Visible &&
           SameReal(A.MinT, B.MinT) && SameReal(A.MaxT, B.MaxT) && A.PointCount == B.PointCount;
}

bool operator==(const TParameterState& A, const TParameterState& B) {
    return A.Name == B.Name && SameReal(A.Value, B.Value) && A.From == B.From && A.To == B.To &&
           A.Expression == B.Expression && A.Position == B.Position;
}

TWorkSnapshot TWorkSnapshot::Capture(const TSeries& Series, const TParameterList& Parameters,
                                     const TPictureSettings& Picture) {
    TWorkSnapshot snapshot;
    snapshot.Functions.reserve(static_cast<size_t>(Series.Count()));
    for (int i = 0; i < Series.Count(); ++i)
        snapshot.Functions.push_back(FunctionStateOf(Series.GetItem(i)));
    snapshot.Parameters = ParameterStatesOf(Parameters);
    snapshot.Picture = Picture;
    return snapshot;
}

// Functions are matched by position: extra ones are deleted from the end, existing ones are
// overwritten through Apply, and missing ones are appended with Series.Add(). Parameters are
// matched by exact name instead.
void TWorkSnapshot::Restore(TSeries& Series, TParameterList& List) const {
    {
        TSeriesUpdate update(Series);
        const int count = static_cast<int>(Functions.size());
        while (Series.Count() > count)
            Series.Delete(Series.Count() - 1);
        for (int i = 0; i < count; ++i)
            Apply(Functions[static_cast<size_t>(i)],
                  i < Series.Count() ? Series.GetItem(i) : Series.Add());
    }

    TParameterUpdate update(List);
    // Deletes from the back so the indexes still to be visited keep pointing at the same items.
    for (int i = List.Count() - 1; i >= 0; --i) {
        const std::string& name = List.Item(i).Name;
        const bool kept = std::any_of(Parameters.begin(), Parameters.end(),
                                      [&](const TParameterState& s) { return s.Name == name; });
        if (!kept) List.Delete(i);
    }
    for (const TParameterState& s : Parameters) {
        int index = List.IndexOfName(s.Name);
        // A new parameter is created with its range and value; the calls below then set every
        // field for old and new parameters alike.
        if (index < 0) index = List.AddParameter(s.Name, s.From, s.To, s.Value);
        List.SetRange(index, s.From, s.To);
        List.StoreExpression(index, s.Expression);
        List.StorePosition(index, s.Position);
        List.SetValue(index, s.Value);
        List.SetKeptEntry(List.Item(index), s.KeptEntry);
    }
}

// Picture and area count only when neither functions nor parameters changed, and the picture wins
// when both differ.
TWorkChange FindChange(const TWorkSnapshot& Before, const TWorkSnapshot& After) {
    const TWorkChange functions = FunctionChange(Before.Functions, After.Functions);
    const TWorkChange parameters = ParameterChange(Before.Parameters, After.Parameters);
    if (functions.Kind == wcNone && parameters.Kind == wcNone)
        return Before.Picture != After.Picture ? ChangeOfKind(wcSettings)
               : Before.Area != After.Area     ? ChangeOfKind(wcArea)
                                               : TWorkChange{};
    if (functions.Kind == wcNone) return parameters;
    if (parameters.Kind == wcNone || functions.Kind != wcLoadList) return functions;
    return ChangeOfKind(wcLoadList);
}

std::string ChangeName(const TWorkChange& Change) {
    const char* action = "";
    switch (Change.Kind) {
    case wcNone:
        return {};
    case wcAddFunction:
        action = "добавление функции";
        break;
    case wcDeleteFunction:
        action = "удаление функции";
        break;
    case wcEditFunction:
        action = "изменение функции";
        break;
    case wcAddParameter:
        action = "добавление параметра";
        break;
    case wcDeleteParameter:
        action = "удаление параметра";
        break;
    case wcEditParameter:
        action = "изменение параметра";
        break;
    case wcLoadList:
        return LoadListActionName;
    case wcSettings:
        return "настройки графика";
    case wcArea:
        return "площадь под кривой";
    }
    // The parentheses make " " + Subject a std::string first, since action + " " would add two
    // pointers. An empty subject leaves the action without a trailing space.
    return Change.Subject.empty() ? std::string(action) : action + (" " + Change.Subject);
}

std::string DescribeChange(const TWorkSnapshot& Before, const TWorkSnapshot& After) {
    return ChangeName(FindChange(Before, After));
}
