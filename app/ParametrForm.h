// The parameters window "Параметры": chooses a parameter, sets its range, moves its slider and
// types its expression; a view over the program's parameter list.
#pragma once

#include "app/ToolLinks.h"
#include "widgets/ToolWindow.h"

#include <QElapsedTimer>
#include <optional>
#include <string>

class IDialogs;
class IErrorSink;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QSlider;
class QSpinBox;
class QTimer;
class QToolButton;
class TGraph;
class TParameterList;

// The window owns Parameters.OnChange while it lives. Controls carry their names as object
// names (PrmList, AddNewPrmBtn, DelPrmCurr, FlatGroupBox1, PrmFrom, PrmTo, PrmTrack, Label1,
// lblTrackPos, PrmExpr). Every failure goes to Errors; none leaves a handler.
class TParametrForm : public TToolWindow, public IParameterPicker {
    Q_OBJECT

public:
    // The client height is fixed, so the window is resized in width only.
    static constexpr int ClientHeight = 153;
    static constexpr int MinClientWidth = 163;

    TParametrForm(QWidget* Owner, TParameterList& Parameters, TGraph& Graph, IErrorSink& Errors,
                  IDialogs& Dialogs);
    ~TParametrForm() override;

    // Adds the parameter unless it exists (range -10 to 10, value 1) and selects it; a reserved
    // name selects nothing, a name that is no identifier is reported to Errors.
    void AddParameterByName(const std::string& Name) override;

    // Slider steps are drawn at most once per frame of the graph's screen: a step only stores
    // its position, and the last stored one is computed and drawn at the next frame. This
    // computes and draws it now (nothing when no step waits).
    void ApplyPendingPosition();

    // Shows the list's selected parameter in the controls again after its fields were set from
    // outside (undo, redo); a slider step still waiting for its frame is dropped.
    void ShowSelectedParameter();

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    // A parameter was chosen: its range, position and expression go into the controls, then it
    // is selected in the list (a stored expression that does not build is reported; the
    // controls show the parameter all the same).
    void PrmListClick(int Index);
    void LoadControls(int Index);
    void AddNewPrmBtnClick();
    void DelPrmCurrClick();
    // Tag 0: PrmFrom, the lower bound; Tag 1: PrmTo, the upper bound.
    void PrmRangeChange(int Tag, int Value);
    // A bound that would pass the other one is stored in the parameter but not applied.
    void ApplyBound(int Tag, int Value);
    void PrmTrackChange(int Position);
    void PrmExprEnter();
    // Renews the combo box's entries from the list, keeping the selected parameter shown.
    void ParametersChanged();
    void LayOut();
    int FrameInterval() const;

    TParameterList& Parameters;
    TGraph& Graph;
    IErrorSink& Errors;
    IDialogs& Dialogs;

    QComboBox* PrmList;
    QToolButton* AddNewPrmBtn;
    QToolButton* DelPrmCurr;
    QGroupBox* FlatGroupBox1;
    QLabel* lblFrom;
    QLabel* lblTo;
    QSpinBox* PrmFrom;
    QSpinBox* PrmTo;
    QSlider* PrmTrack;
    QLabel* Label1;
    QLabel* lblTrackPos;
    QLineEdit* PrmExpr;

    // The slider position waiting for its frame, the timer that brings it, and the start of the
    // last frame drawn.
    std::optional<int> PendingPosition;
    QTimer* FrameTimer;
    QElapsedTimer LastFrame;
};
