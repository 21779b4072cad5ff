// The named parameters of formulas: records, their sorted list and the computation of values.
#pragma once

#include "graph/model/FieldText.h"
#include "graph/model/ParameterHost.h"

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class TTreeParser;

// One parameter. Its value is not stored here: it is what Cell points to (and Cell2 always
// holds the same); both cells belong to the graph's evaluators. The list hands records out for
// reading; every change goes through the list's setters, which notify.
struct TParametr {
    std::string Name;            // as typed, case kept; the list's order rests on it: never renamed
    long double* Cell = nullptr; // in the evaluator of f(x) and x(t)
    long double* Cell2 = nullptr; // in the evaluator of y(t)
    int From = 0;                 // slider range
    int To = 0;
    std::string Expression; // maps the slider position to the value; the name by default
    int Position = 0;       // slider position
    TKeptEntry KeptEntry;   // the list-file entry it was read from, when not read whole
};

// The parameters in the order of their entries Name + "=" + value (value in general format,
// 18 significant digits, the locale's decimal separator), sorted as the simplifier sorts its
// keys (CompareKeys): punctuation before digits before letters, letters without regard to case,
// so "a=1", "a1=1", "b=1". As names are identifiers and "=" sorts before every character of a
// name, that order is the order of the names whatever the values: an entry keeps its place when
// its value changes. Names are unique without regard to case; a and b always exist. Finding a
// name and the place of a new one are binary searches. Values reach the graph through the host.
class TParameterList {
public:
    // Defines a and b (range -10 to 10, value 1), announcing nothing. Nothing is selected.
    explicit TParameterList(TParameterHost& Host);
    ~TParameterList();
    TParameterList(const TParameterList&) = delete;
    TParameterList& operator=(const TParameterList&) = delete;

    int Count() const { return static_cast<int>(Entries.size()); }
    // Raise Exception "Неправильный индекс!" for an index outside 0 … Count − 1.
    const TParametr& Item(int Index) const;
    const std::string& EntryText(int Index) const;
    // The index of the parameter of that name (any case), or -1.
    int IndexOfName(const std::string& Name) const;
    int IndexOf(const TParametr& Param) const;
    // Keeps the list-file entry Param was read from when it was not read whole (see
    // TKeptEntry); shown nowhere, so nobody is notified.
    void SetKeptEntry(const TParametr& Param, TKeptEntry Entry);
    long double Value(const TParametr& Param) const { return *Param.Cell; }

    // False for a reserved name (E, T, X, Y, PI in any case; Existing := nullptr) and for the
    // name of an existing parameter (Existing := its record); true for a new name.
    bool IsNewParamName(const std::string& Name, const TParametr** Existing = nullptr) const;

    // Adds a parameter with Expression = Name and Position = Value rounded (halves to even);
    // returns its index. A name that is no identifier raises EBadName and adds nothing.
    // The caller makes sure the name is new (IsNewParamName).
    int AddParameter(const std::string& Name, int From, int To, long double Value);

    // Adds the parameter with range -10 to 10 and value 1 unless the name exists; returns the
    // index of the parameter of that name, or -1 for a reserved name. Selects nothing.
    int AddParameterByName(const std::string& Name);

    // Name|value|From|To|Expression|Position, the value in general format with 15 significant
    // digits and the locale's decimal separator: a|1|-10|10|a|1.
    std::string ParamToText(const TParametr& Param) const;

    // Adds or updates one parameter from such a text; the value is read with either "." or ","
    // as the decimal separator. A reserved name is skipped silently; reading stops silently at
    // the first field that does not convert. Neither recomputes the
    // value nor redraws. A new name that is no identifier raises EBadName. Returns the number of
    // the field where reading stopped (the name is field 1), or 0 when none failed.
    int ParamFromText(const std::string& Line);

    // Removes the parameter and its variables in the graph; a and b are never removed (false).
    bool Delete(int Index);

    // Writes the value into both cells and renews the entry's text; nothing for the same value
    // (bit for bit: 0 and -0 differ, a NaN equals a NaN).
    void SetValue(int Index, long double Value);
    // The slider range; no relation between the bounds is enforced.
    void SetRange(int Index, int From, int To);
    // Stores the slider position without computing the value (SetPosition computes it).
    void StorePosition(int Index, int Position);
    // Stores the expression as typed without building it (SetExpression builds it). When the
    // parameter is the selected one, its evaluator is prepared again on its next selection.
    void StoreExpression(int Index, const std::string& Text);

    // ---- The selected parameter and its expression evaluator ----

    // The selected parameter, or nullptr.
    const TParametr* Current() const { return CurrentParam; }
    int CurrentIndex() const { return CurrentParam ? IndexOf(*CurrentParam) : -1; }

    // Selects a parameter and prepares the expression evaluator: the parameter's own name
    // stands for its slider position there. Does not recompute the value. A stored expression
    // that does not build raises the evaluator's error; the parameter stays selected.
    void Select(int Index);

    // The slider of the selected parameter moved: stores the position, computes the value from
    // the expression (a domain error gives 0), writes it to both cells and renews the entry. An
    // empty or broken expression leaves the value; a floating-point fault raises and leaves it too.
    // False without a selection.
    bool SetPosition(int Position);

    // A new expression for the selected parameter: stored as typed, then built and computed as
    // above. A syntax error raises, also for the same text again; the value stays but the
    // expression is kept. False without a selection.
    bool SetExpression(const std::string& Text);

    // Deletes the selected parameter unless it is a or b and selects the entry at the same index
    // (the one before when it was the last). False when nothing was deleted.
    bool DeleteCurrent();

    // Fired after entries were added or deleted or an entry's text changed (for the window that
    // shows the entries); between BeginUpdate and the matching EndUpdate only once, at the end,
    // when something changed. The host's notification covers every change.
    std::function<void()> OnChange;
    void BeginUpdate() { ++UpdateDepth; }
    void EndUpdate();

private:
    struct TEntry {
        std::string Text;
        std::unique_ptr<TParametr> Param;
    };

    // The index of the first entry whose name does not sort before Name.
    size_t PlaceOf(const std::string& Name) const;
    // Inside an update bracket new entries are appended and found through a name index; the
    // order is restored once, when the bracket ends or an entry is reached by its index, so a
    // load of n parameters in any order takes O(n log n).
    void SortPending() const;
    std::string MakeEntryText(const TParametr& Param) const;
    void RenewEntryText(int Index);
    void BuildExpression(const std::string& Text);
    // The record at Index without sorting pending entries; raises for an index outside.
    TParametr& Record(int Index);
    // Writes the value into both cells; false when it was there already.
    bool StoreValue(TParametr& Param, long double Value);
    // Computes the selected parameter's value; true when it changed.
    bool ComputeValue();
    void Changed();
    // Announces a change of the parameters to the host (at the end of an update bracket); Redraw
    // when the picture may show it.
    void WorkChanged(bool Redraw);
    // Runs Step (true when it changed the value) and announces one change when Stored or Step
    // changed something, also when Step raises after Stored.
    template <class TStep> void AnnounceAfter(bool Stored, TStep Step);

    TParameterHost& Host;
    mutable std::vector<TEntry> Entries;
    mutable bool Pending = false;
    mutable std::unordered_map<std::string, size_t> PendingIndex; // upper-case name -> index
    TParametr* CurrentParam = nullptr;
    std::unique_ptr<TTreeParser> PrmParser;
    std::string LastParamName;
    bool ExpressionUsable = false; // the selected parameter's expression built
    int UpdateDepth = 0;
    bool ChangedInUpdate = false;
    bool WorkChangedInUpdate = false;
    bool RedrawInUpdate = false;
};

// Brackets a batch of changes so that OnChange fires once at its end.
class TParameterUpdate {
public:
    explicit TParameterUpdate(TParameterList& List) : List(List) { List.BeginUpdate(); }
    ~TParameterUpdate() { List.EndUpdate(); }
    TParameterUpdate(const TParameterUpdate&) = delete;
    TParameterUpdate& operator=(const TParameterUpdate&) = delete;

private:
    TParameterList& List;
};
