// Shows and hides the three tool windows from their tool bar buttons and from Ctrl+Tab, and keeps
// the buttons' check state and hints in step.
#pragma once

#include "app/model/ToolWindowStates.h"

#include <QObject>
#include <array>

class QAction;
class QWidget;

class TToolWindowSwitch : public QObject {
    Q_OBJECT

public:
    // Windows and Buttons in the order of the tags: function list, parameters, function info.
    TToolWindowSwitch(std::array<QWidget*, 3> Windows, std::array<QAction*, 3> Buttons,
                      QObject* Parent = nullptr);

    // A button pressed or released, or a window's own close request (Down false).
    void ButtonClicked(TToolKind Kind, bool Down);
    void CtrlTab();
    const TToolWindowStates& States() const { return FStates; }

private:
    void Apply();

    std::array<QWidget*, 3> Windows;
    std::array<QAction*, 3> Buttons;
    TToolWindowStates FStates;
};
