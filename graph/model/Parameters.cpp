/*
 * Keeps the parameter records sorted by CompareKeys on their names, each paired with its entry
 * text, and writes values into the host's two evaluator cells. Inside an update bracket, additions
 * are appended and found through PendingIndex until SortPending restores the order. Changed feeds
 * OnChange and WorkChanged feeds the host; both are held back until the outermost bracket ends.
 * The selected parameter's expression is built in PrmParser and evaluated with the slider position
 * bound to the parameter's name.
 */
#include "graph/model/Parameters.h"

#include "expr/ExprText.h"
#include "expr/FormulaAdvice.h"
#include "expr/TreeParser.h"
#include "graph/model/FieldText.h"
#include "platform/core/DecimalSeparator.h"
#include "platform/core/Exception.h"
#include "platform/core/KeyCollation.h"
#include "platform/core/NumberText.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

// Only ASCII letters change. The result keys PendingIndex and is what the reserved and permanent
// names are matched against.
std::string UpperAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

bool IsReservedName(const std::string& Name) {
    const std::string upper = UpperAscii(Name);
    return upper == "E" || upper == "T" || upper == "X" || upper == "Y" || upper == "PI";
}

// Bit for bit: 0 and -0 differ, a NaN equals a NaN.
bool SameBits(long double A, long double B) {
    // Two NaNs count as equal whatever their payloads; a NaN and a number differ.
    if (std::isnan(A) || std::isnan(B)) return std::isnan(A) && std::isnan(B);
    // 0 == -0 is true, so the sign bit is what tells them apart.
    return A == B && std::signbit(A) == std::signbit(B);
}

bool IsPermanentName(const std::string& Name) {
    const std::string upper = UpperAscii(Name);
    return upper == "A" || upper == "B";
}

// The nearest integer, halves to the even neighbour, kept within the range of int.
int RoundPosition(long double Value) {
    // A NaN has no nearest integer and gives position 0. nearbyint follows the current rounding
    // mode, which by default is to nearest with halves to even: 2.5 gives 2, 3.5 gives 4.
    if (std::isnan(Value)) return 0;
    const long double rounded = std::nearbyint(Value);
    // The bounds are compared in long double before the cast, so an out-of-range value, infinity
    // included, never reaches an undefined conversion: 1e10 gives the int maximum.
    if (rounded <= static_cast<long double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    if (rounded >= static_cast<long double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return static_cast<int>(rounded);
}

} // namespace

TParameterList::TParameterList(TParameterHost& Host) : Host(Host) {
    // The list's first state is no change: the additions are bracketed and their notes dropped.
    ++UpdateDepth;
    AddParameter("a", -10, 10, 1);
    AddParameter("b", -10, 10, 1);
    --UpdateDepth;
    // The bracket was left by hand rather than through EndUpdate, so the sort is done here and the
    // flags the additions raised are cleared below instead of announced.
    SortPending();
    WorkChangedInUpdate = ChangedInUpdate = RedrawInUpdate = false;
    PrmParser = std::make_unique<TTreeParser>();
}

TParameterList::~TParameterList() = default;

const TParametr& TParameterList::Item(int Index) const {
    // Sorting first makes Index refer to the sorted order; Entries and Pending are mutable for
    // this const use.
    SortPending();
    if (Index < 0 || Index >= Count()) throw Exception("Неправильный индекс!");
    return *Entries[static_cast<size_t>(Index)].Param;
}

const std::string& TParameterList::EntryText(int Index) const {
    SortPending();
    // Called only for its range check, which raises for a bad index.
    Item(Index);
    return Entries[static_cast<size_t>(Index)].Text;
}

size_t TParameterList::PlaceOf(const std::string& Name) const {
    // Valid only while Entries is sorted, that is, with no pending additions; IndexOfName and
    // AddParameter call it only then.
    return static_cast<size_t>(std::lower_bound(Entries.begin(), Entries.end(), Name,
                                                [](const TEntry& entry, const std::string& name) {
                                                    return CompareKeys(entry.Param->Name, name) < 0;
                                                }) -
                               Entries.begin());
}

void TParameterList::SortPending() const {
    if (!Pending) return;
    Pending = false;
    PendingIndex.clear();
    // PendingIndex is cleared first because its indexes are positions in the unsorted order.
    std::stable_sort(Entries.begin(), Entries.end(), [](const TEntry& a, const TEntry& b) {
        return CompareKeys(a.Param->Name, b.Param->Name) < 0;
    });
}

int TParameterList::IndexOfName(const std::string& Name) const {
    if (Pending) {
        // While additions are pending, the map gives positions in the unsorted vector.
        // AddParameter put every older entry in it first, so older names are found as well.
        const auto found = PendingIndex.find(UpperAscii(Name));
        return found == PendingIndex.end() ? -1 : static_cast<int>(found->second);
    }
    const size_t place = PlaceOf(Name);
    // lower_bound gives only the place, so the name there must still compare equal.
    if (place < Entries.size() && CompareKeys(Entries[place].Param->Name, Name) == 0)
        return static_cast<int>(place);
    return -1;
}

void TParameterList::SetKeptEntry(const TParametr& Param, TKeptEntry Entry) {
    const int index = IndexOf(Param);
    if (index < 0) throw Exception("Неправильный индекс!");
    Entries[static_cast<size_t>(index)].Param->KeptEntry = std::move(Entry);
}

int TParameterList::IndexOf(const TParametr& Param) const {
    // The name lookup is tried first; the pointer check rejects a record of the same name that
    // belongs elsewhere.
    const int index = IndexOfName(Param.Name);
    if (index >= 0 && Entries[static_cast<size_t>(index)].Param.get() == &Param) return index;
    for (size_t i = 0; i < Entries.size(); ++i) { // a record of another list, or a renamed one
        if (Entries[i].Param.get() == &Param) return static_cast<int>(i);
    }
    return -1;
}

bool TParameterList::IsNewParamName(const std::string& Name, const TParametr** Existing) const {
    if (Existing) *Existing = nullptr;
    // A reserved name is refused before any lookup, so Existing stays nullptr for it.
    if (IsReservedName(Name)) return false;
    const int index = IndexOfName(Name);
    if (index < 0) return true;
    if (Existing) *Existing = Entries[static_cast<size_t>(index)].Param.get();
    return false;
}

std::string TParameterList::MakeEntryText(const TParametr& Param) const {
    return Param.Name + "=" + FormatGeneral(*Param.Cell, 18, DecimalSeparator());
}

int TParameterList::AddParameter(const std::string& Name, int From, int To, long double Value) {
    auto param = std::make_unique<TParametr>();
    param->Name = Name;
    param->From = From;
    param->To = To;
    param->Expression = Name;
    // If the first cell raises, for example EBadName, nothing has been created yet and nothing
    // needs undoing.
    param->Cell = Host.SetParameter(0, Name, Value);
    try {
        param->Cell2 = Host.SetParameter(1, Name, Value);
    } catch (...) {
        // If the second evaluator fails, the name is removed from both, so no half-added variable
        // is left behind.
        Host.RemoveParameter(UpperAscii(Name));
        throw;
    }
    // A value of 2.5 gives position 2 and a value of 1 gives 1.
    param->Position = RoundPosition(Value);

    TEntry entry{MakeEntryText(*param), std::move(param)};
    // Appending avoids an O(n) insertion per entry inside a bracket. The index returned holds only
    // until the order is restored.
    if (UpdateDepth > 0) {
        if (!Pending) {
            for (size_t i = 0; i < Entries.size(); ++i)
                PendingIndex.emplace(UpperAscii(Entries[i].Param->Name), i);
            Pending = true;
        }
        PendingIndex.emplace(UpperAscii(Name), Entries.size());
        Entries.push_back(std::move(entry));
        Changed();
        WorkChanged(false); // the graph's new variable marks its picture stale itself
        return static_cast<int>(Entries.size() - 1);
    }
    // Inserting at the place found by binary search keeps the list sorted.
    const size_t place = PlaceOf(Name);
    Entries.insert(Entries.begin() + static_cast<std::ptrdiff_t>(place), std::move(entry));
    const int index = static_cast<int>(place);
    Changed();
    WorkChanged(false);
    return index;
}

int TParameterList::AddParameterByName(const std::string& Name) {
    // A reserved name adds nothing, and the lookup that follows gives -1.
    if (IsNewParamName(Name)) AddParameter(Name, -10, 10, 1);
    return IndexOfName(Name);
}

std::string TParameterList::ParamToText(const TParametr& Param) const {
    return Param.Name + "|" + FormatGeneral(*Param.Cell, 15, DecimalSeparator()) + "|" +
           std::to_string(Param.From) + "|" + std::to_string(Param.To) + "|" + Param.Expression +
           "|" + std::to_string(Param.Position);
}

int TParameterList::ParamFromText(const std::string& Line) {
    int pos = 1;
    const std::string name = TrimField(ExtractToken(Line, pos, "|"));
    const TParametr* found = nullptr;
    // A new name is added with the defaults before its fields are read. A reserved name leaves
    // found null, so the function returns 0 without reading anything more.
    if (IsNewParamName(name, &found))
        found = Entries[static_cast<size_t>(AddParameter(name, -10, 10, 1))].Param.get();
    if (!found) return 0;
    TParametr* param = Entries[static_cast<size_t>(IndexOf(*found))].Param.get();

    // Copies of the record and of its value, so that only a real difference is announced.
    const TParametr before = *param;
    const long double valueBefore = *param->Cell;
    int stopped = 0;
    const int length = static_cast<int>(Line.size());
    // Reading ends after field 6 or when the text runs out. A short line such as "c|2" sets only
    // the value and keeps the other defaults.
    for (int field = 2; field <= 6 && pos <= length; ++field) {
        const std::string text = TrimField(ExtractToken(Line, pos, "|"));
        bool converted = true;
        switch (field) {
        case 2: {
            long double value;
            converted = ParseRealEitherSeparator(text, value);
            // Both cells get the value, so Cell2 stays equal to Cell.
            if (converted) *param->Cell = *param->Cell2 = value;
            break;
        }
        case 3:
            converted = ParseIntField(text, param->From);
            break;
        case 4:
            converted = ParseIntField(text, param->To);
            break;
        case 5:
            param->Expression = text;
            break;
        case 6:
            converted = ParseIntField(text, param->Position);
            break;
        }
        // Fields read before the failing one stay assigned.
        if (!converted) {
            stopped = field;
            break;
        }
    }
    // The entry text is renewed and Changed fires even when no field differed.
    RenewEntryText(IndexOf(*param));
    // The host hears of it only when something differs, and Redraw is asked for only when the
    // value did. A new record was already announced by AddParameter.
    if (!SameBits(valueBefore, *param->Cell) || before.From != param->From ||
        before.To != param->To || before.Expression != param->Expression ||
        before.Position != param->Position)
        WorkChanged(!SameBits(valueBefore, *param->Cell));
    return stopped;
}

bool TParameterList::Delete(int Index) {
    // Item sorts pending entries first, so Index is in sorted order.
    const TParametr& param = Item(Index);
    if (IsPermanentName(param.Name)) return false;
    // The name is copied before erase destroys the record, and clearing the selection keeps
    // CurrentParam from dangling.
    const std::string name = UpperAscii(param.Name);
    if (CurrentParam == &param) CurrentParam = nullptr;
    Entries.erase(Entries.begin() + Index);
    Host.RemoveParameter(name);
    Changed();
    WorkChanged(false);
    return true;
}

bool TParameterList::StoreValue(TParametr& Param, long double Value) {
    // Both cells are compared, so a call rewrites them if they ever differ.
    if (SameBits(*Param.Cell, Value) && SameBits(*Param.Cell2, Value)) return false;
    *Param.Cell = *Param.Cell2 = Value;
    return true;
}

TParametr& TParameterList::Record(int Index) {
    // Inside an update bracket an index is one of the unsorted entries, as IndexOfName gives.
    if (Index < 0 || Index >= Count()) throw Exception("Неправильный индекс!");
    return *Entries[static_cast<size_t>(Index)].Param;
}

void TParameterList::SetValue(int Index, long double Value) {
    if (!StoreValue(Record(Index), Value)) return;
    // Only a changed value renews the entry text and asks for a redraw.
    RenewEntryText(Index);
    WorkChanged(true);
}

void TParameterList::SetRange(int Index, int From, int To) {
    TParametr& param = Record(Index);
    // Range, position and expression are not part of the entry text, so these setters tell only
    // the host, without a redraw.
    if (param.From == From && param.To == To) return;
    param.From = From;
    param.To = To;
    WorkChanged(false);
}

void TParameterList::StorePosition(int Index, int Position) {
    TParametr& param = Record(Index);
    if (param.Position == Position) return;
    param.Position = Position;
    WorkChanged(false);
}

void TParameterList::StoreExpression(int Index, const std::string& Text) {
    TParametr& param = Record(Index);
    if (param.Expression == Text) return;
    param.Expression = Text;
    // The selected parameter's evaluator no longer holds its expression.
    if (CurrentParam == &param) ExpressionUsable = false;
    WorkChanged(false);
}

void TParameterList::RenewEntryText(int Index) {
    TEntry& entry = Entries[static_cast<size_t>(Index)];
    entry.Text = MakeEntryText(*entry.Param);
    Changed();
}

void TParameterList::Select(int Index) {
    Item(Index);
    CurrentParam = Entries[static_cast<size_t>(Index)].Param.get();
    if (LastParamName != CurrentParam->Name) {
        PrmParser->RemoveVariable(CurrentParam->Name);
        LastParamName = CurrentParam->Name;
    }
    // Binding the name to the position makes the default expression, the name itself, give a value
    // equal to the position.
    PrmParser->SetVariable(CurrentParam->Name, CurrentParam->Position);
    // If the build raises, CurrentParam is already set, so the parameter stays selected.
    BuildExpression(CurrentParam->Expression);
}

void TParameterList::BuildExpression(const std::string& Text) {
    // Cleared first, so a raise below leaves the expression unusable and ComputeValue writes
    // nothing.
    ExpressionUsable = false;
    // Dropping the old text first makes a text that failed before fail again with its message.
    PrmParser->SetText("");
    // What is left without a dropped character would mean something else: as a syntax error.
    if (std::string lost = DroppedCharacterMessage(Text); !lost.empty()) throw Exception(lost);
    ExpressionUsable = PrmParser->SetText(CleanText(Text));
}

template <class TStep> void TParameterList::AnnounceAfter(bool Stored, TStep Step) {
    bool valueChanged = false;
    try {
        // Step reports whether the value changed. A single announcement covers both the stored
        // edit and the new value, with a redraw only for the value.
        valueChanged = Step();
    } catch (...) {
        // What was stored before the step raised is a change all the same.
        if (Stored) WorkChanged(false);
        throw;
    }
    if (Stored || valueChanged) WorkChanged(valueChanged);
}

bool TParameterList::ComputeValue() {
    // An expression that did not build leaves the value alone; a domain error gives 0; a
    // floating-point fault raises before anything is written.
    if (!ExpressionUsable) return false;
    const long double value = PrmParser->Evaluate();
    // Identical bits mean no renewed entry and no reported change.
    if (!StoreValue(*CurrentParam, value)) return false;
    RenewEntryText(IndexOf(*CurrentParam));
    return true;
}

bool TParameterList::SetPosition(int Position) {
    if (!CurrentParam) return false;
    // The evaluator gets the position even when it is unchanged.
    PrmParser->SetVariable(CurrentParam->Name, Position);
    const bool moved = CurrentParam->Position != Position;
    CurrentParam->Position = Position;
    // Moving from 3 to 4 with expression "a" gives value 4 and one WorkChanged(true); the same
    // position and value give no announcement.
    AnnounceAfter(moved, [this] { return ComputeValue(); });
    return true;
}

bool TParameterList::SetExpression(const std::string& Text) {
    if (!CurrentParam) return false;
    // This decides whether a failing build still announces the stored text.
    const bool edited = CurrentParam->Expression != Text;
    CurrentParam->Expression = Text;
    AnnounceAfter(edited, [&] {
        BuildExpression(Text);
        return ComputeValue();
    });
    return true;
}

bool TParameterList::DeleteCurrent() {
    if (!CurrentParam) return false;
    // Sorted first, so the index is the place the selection returns to.
    SortPending();
    const int index = IndexOf(*CurrentParam);
    // The a and b check comes before anything is changed.
    if (IsPermanentName(CurrentParam->Name)) return false;
    // One change, after which the picture is drawn again.
    TParameterUpdate update(*this);
    Delete(index);
    // Delete announced without a redraw; setting the flag makes the bracket's single announcement
    // redraw. If Select raises, the bracket's destructor still ends the update.
    RedrawInUpdate = true;
    // Deleting index 3 of four entries leaves three and selects index 2.
    if (Count() > 0) Select(std::min(index, Count() - 1));
    return true;
}

void TParameterList::Changed() {
    // Inside a bracket only the flag is set; EndUpdate fires OnChange once.
    if (UpdateDepth > 0)
        ChangedInUpdate = true;
    else if (OnChange)
        OnChange();
}

void TParameterList::WorkChanged(bool Redraw) {
    if (UpdateDepth > 0) {
        WorkChangedInUpdate = true;
        // Redraw requests accumulate, so one redrawing change in the bracket is enough.
        RedrawInUpdate = RedrawInUpdate || Redraw;
    } else {
        Host.NotifyParametersChanged(Redraw);
    }
}

void TParameterList::EndUpdate() {
    // Only the outermost EndUpdate sorts and announces; at depth 0 nothing is decremented.
    if (UpdateDepth > 0 && --UpdateDepth == 0) SortPending();
    if (UpdateDepth == 0 && ChangedInUpdate) {
        // The flag is cleared before Changed, which now fires OnChange directly at depth 0.
        ChangedInUpdate = false;
        Changed();
    }
    if (UpdateDepth == 0 && WorkChangedInUpdate) {
        WorkChangedInUpdate = false;
        // RedrawInUpdate is reset as the argument is taken, before the host is called.
        WorkChanged(std::exchange(RedrawInUpdate, false));
    }
}
