// A copy of the user's work (functions, parameters, picture settings): compared, named and put
// back by undo and redo.
#pragma once

#include "graph/PictureSettings.h"
#include "graph/model/AreaRequest.h"
#include "graph/model/Color.h"
#include "graph/model/FieldText.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class TFunction;
class TSeries;
class TParameterList;

// Every field of a plotted object that the user sets; the prepared texts follow the formulas.
struct TFunctionState {
    std::string Formula;
    std::string FormulaY;
    std::string Caption;
    bool Parametric = false;
    TColor Color = clRed;
    bool Visible = true;
    long double MinT = 0;
    long double MaxT = 0;
    int PointCount = 200;
    // What a save writes for fields the list file's reader could not take; no part of the
    // comparison, as the user never sees it.
    TKeptEntry KeptEntry;
};

// A parameter with its exact value (the one of both cells).
struct TParameterState {
    std::string Name;
    long double Value = 0;
    int From = 0;
    int To = 0;
    std::string Expression;
    int Position = 0;
    TKeptEntry KeptEntry; // as for a function
};

// Reals compare bit for bit: 0 and -0 differ, a NaN equals a NaN.
bool operator==(const TFunctionState& A, const TFunctionState& B);
bool operator==(const TParameterState& A, const TParameterState& B);

TFunctionState FunctionStateOf(const TFunction& F);
// The parameters in list order.
std::vector<TParameterState> ParameterStatesOf(const TParameterList& List);

struct TWorkSnapshot {
    std::vector<TFunctionState> Functions;   // in series order
    std::vector<TParameterState> Parameters; // in list order
    TPictureSettings Picture;
    // The area shaded under a curve (the graph's; put back by the caller like the picture).
    std::optional<TAreaRequest> Area;

    static TWorkSnapshot Capture(const TSeries& Series, const TParameterList& Parameters,
                                 const TPictureSettings& Picture);

    // Puts the functions and parameters back (the picture settings belong to the graph control
    // and are the caller's). The series notifies at most once, and the parameters at most once.
    // Parameters missing from the snapshot are deleted,
    // missing ones added (a name whose case differs counts as another parameter), and every
    // parameter gets its range, expression, position and value back exactly; the list's
    // selection is not touched unless its parameter was deleted (then nothing is selected).
    void Restore(TSeries& Series, TParameterList& List) const;

    friend bool operator==(const TWorkSnapshot&, const TWorkSnapshot&) = default;
};

enum TWorkChangeKind {
    wcNone,
    wcAddFunction,
    wcDeleteFunction,
    wcEditFunction,
    wcAddParameter,
    wcDeleteParameter,
    wcEditParameter,
    wcLoadList, // many objects at once
    wcSettings,
    wcArea, // the shaded area under a curve set or cleared
};

// What one step changed, as far as one object can be named.
struct TWorkChange {
    TWorkChangeKind Kind = wcNone;
    // The function added (its index in After), deleted (its index in Before) or edited.
    int Function = -1;
    // The parameter added, deleted or edited.
    std::string Parameter;
    // The edited parameter changed nothing but its value and slider position.
    bool ValueOnly = false;
    // The name of the function or parameter as the lists show it (a function's caption when
    // parametric, else its formula), cut to a readable length; may be empty.
    std::string Subject;
};

// When both functions and parameters changed, a single added, deleted or edited function names
// the step (the tangent adds x0 with its function); other mixtures are a list load.
TWorkChange FindChange(const TWorkSnapshot& Before, const TWorkSnapshot& After);

// The action's name for the undo menu: "удаление функции x^2", "изменение параметра c",
// "загрузка списка", "настройки графика", "площадь под кривой"; empty for no change.
std::string ChangeName(const TWorkChange& Change);
std::string DescribeChange(const TWorkSnapshot& Before, const TWorkSnapshot& After);

// The name of a list load given by whoever loaded it.
extern const char* const LoadListActionName;
