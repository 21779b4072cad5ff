#include "app/ToolWindowSwitch.h"

#include "app/model/HintTables.h"
#include "widgets/HintText.h"

#include <QAction>
#include <QWidget>

TToolWindowSwitch::TToolWindowSwitch(std::array<QWidget*, 3> Windows,
                                     std::array<QAction*, 3> Buttons, QObject* Parent)
    : QObject(Parent), Windows(Windows), Buttons(Buttons) {
    for (int i = 0; i < 3; ++i) {
        const auto kind = static_cast<TToolKind>(i + 1);
        // triggered fires for the user only; setChecked below does not come back here
        connect(Buttons[i], &QAction::triggered, this,
                [this, kind](bool Down) { ButtonClicked(kind, Down); });
    }
}

void TToolWindowSwitch::ButtonClicked(TToolKind Kind, bool Down) {
    FStates.ButtonClicked(Kind, Down);
    Apply();
    // Only a button that was used gets its hint rebuilt; the others keep their first texts.
    ApplyHint(*Buttons[Kind - 1], ToolButtonHint(Kind, Down));
}

void TToolWindowSwitch::CtrlTab() {
    const TToolWindowStates before = FStates;
    FStates.CtrlTab();
    Apply();
    for (int i = 0; i < 3; ++i) {
        const auto kind = static_cast<TToolKind>(i + 1);
        if (before.State(kind).Visible != FStates.State(kind).Visible)
            ApplyHint(*Buttons[i], ToolButtonHint(kind, FStates.State(kind).Visible));
    }
}

void TToolWindowSwitch::Apply() {
    for (int i = 0; i < 3; ++i) {
        const bool visible = FStates.State(static_cast<TToolKind>(i + 1)).Visible;
        Buttons[i]->setChecked(visible);
        if (Windows[i] && Windows[i]->isVisible() != visible) Windows[i]->setVisible(visible);
    }
}
