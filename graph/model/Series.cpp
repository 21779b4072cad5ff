/*
 * Keeps the plotted objects and reports their changes. Each notifying TFunction setter raises its
 * revision and calls its OnChange, which for an item made by TSeries::Add forwards to
 * TSeries::Changed. That call fires the series' OnChange at once, or inside a
 * BeginUpdate/EndUpdate bracket only marks a pending change for the outermost EndUpdate. Items are
 * held through unique_ptr, so a reference from Add or GetItem stays valid while other items are
 * added or erased.
 */
#include "graph/model/Series.h"

#include "expr/FormulaAdvice.h"
#include "expr/TreeParser.h"
#include "platform/core/Exception.h"

#include <cmath>

const char* const SeriesFullMessage =
    "Нельзя добавить функцию: в списке уже 1000 функций, больше он не вмещает.";

namespace {

// Used by TParamFunc's operator==. Any two NaNs match whatever their payload, and 0 against -0
// differs by signbit although == holds, so storing -0 over 0 counts as a change and notifies.
bool SameBits(long double A, long double B) {
    if (std::isnan(A) || std::isnan(B)) return std::isnan(A) && std::isnan(B);
    return A == B && std::signbit(A) == std::signbit(B);
}

} // namespace

bool operator==(const TParamFunc& A, const TParamFunc& B) {
    return A.PointCount == B.PointCount && SameBits(A.MinT, B.MinT) && SameBits(A.MaxT, B.MaxT);
}

void TFunction::Changed() {
    // The revision counts every notification, even when no OnChange is set.
    ++FRevision;
    if (OnChange) OnChange(*this);
}

bool TFunction::DropsTypedCharacters() const {
    // The typed formulas are checked, not the prepared ones, and FormulaY only for a parametric
    // curve.
    return FirstDroppedCharacter(FFormula) || (FParametric && FirstDroppedCharacter(FFormulaY));
}

void TFunction::SetFormula(int Index, const std::string& Text) {
    if (Index == 0) {
        FFormula = Text;
        FPrepared = CleanText(Text);
    } else if (Index == 1) {
        FFormulaY = Text;
        FPreparedY = CleanText(Text);
    }
    Changed();
}

void TFunction::SetCaption(const std::string& Text) {
    if (Text == FCaption) return;
    FCaption = Text;
    Changed();
}

void TFunction::SetParametric(bool Value) {
    if (Value == FParametric) return;
    FParametric = Value;
    Changed();
}

void TFunction::SetColor(TColor Value) {
    if (Value == FColor) return;
    FColor = Value;
    Changed();
}

void TFunction::SetVisible(bool Value) {
    if (Value == FVisible) return;
    FVisible = Value;
    Changed();
}

void TFunction::SetParamFunc(const TParamFunc& Value) {
    if (Value == FParamFunc) return;
    FParamFunc = Value;
    Changed();
}

void TFunction::SetMinT(long double Value) {
    // Goes through SetParamFunc on a copy so that the bit comparison decides whether to notify;
    // setting MinT from 0 to -0 notifies.
    TParamFunc range = FParamFunc;
    range.MinT = Value;
    SetParamFunc(range);
}

void TFunction::SetMaxT(long double Value) {
    TParamFunc range = FParamFunc;
    range.MaxT = Value;
    SetParamFunc(range);
}

void TFunction::SetPointCount(int Value) {
    TParamFunc range = FParamFunc;
    range.PointCount = Value;
    SetParamFunc(range);
}

TSeries::TSeries() {
    // Add refuses more than Capacity items, so push_back never reallocates the vector.
    Items.reserve(Capacity);
}

TSeries::~TSeries() {
    // Items must not call back into a series being destroyed.
    for (auto& item : Items)
        item->OnChange = nullptr;
}

TFunction& TSeries::Add() {
    // Checked before anything is made, so a full series is left unchanged.
    if (Count() >= Capacity) throw Exception(SeriesFullMessage);
    auto item = std::make_unique<TFunction>();
    // Captures this; the destructor clears the callback, and Delete and Clear destroy the item
    // together with it.
    item->OnChange = [this](TFunction&) { Changed(); };
    Items.push_back(std::move(item));
    TFunction& added = *Items.back();
    // Fired after the push, so a listener already sees the new Count.
    Changed();
    return added;
}

void TSeries::CheckIndex(int Index) const {
    if (Index < 0 || Index >= Count()) throw Exception("Неправильный индекс!");
}

TFunction& TSeries::GetItem(int Index) const {
    CheckIndex(Index);
    return *Items[static_cast<size_t>(Index)];
}

void TSeries::Delete(int Index) {
    CheckIndex(Index);
    Items.erase(Items.begin() + Index);
    Changed();
}

void TSeries::Clear() {
    Items.clear();
    Changed();
}

void TSeries::Changed() {
    if (UpdateDepth > 0) {
        ChangePending = true;
        return;
    }
    if (OnChange) OnChange(*this);
}

void TSeries::EndUpdate() {
    // EndUpdate at depth 0 does nothing, and an inner end only lowers the depth. For Begin, Begin,
    // Add, End, End, the first End leaves depth 1 silent and the second fires one OnChange.
    if (UpdateDepth == 0 || --UpdateDepth > 0 || !ChangePending) return;
    ChangePending = false;
    if (OnChange) OnChange(*this);
}

void AddFunction(TSeries& Series, const std::string& Formula, TColor Color) {
    // Ends at return, so Add, SetColor and SetFormula give one notification; if Add throws, the
    // bracket still closes with nothing pending.
    TSeriesUpdate update(Series);
    TFunction& added = Series.Add();
    added.SetColor(Color);
    added.SetFormula(0, Formula);
}
