// Which tool windows are shown, and which ones Ctrl+Tab hid and will bring back.
#pragma once

#include <array>

// Tool windows by the tag of their button on the main window's tool bar.
enum TToolKind { tkList = 1, tkParams = 2, tkInfo = 3 };

class TToolWindowStates {
public:
    struct TState {
        bool Visible = true;
        bool Marked = false; // hidden by Ctrl+Tab, to be restored by the next one
    };

    // The user pressed or released the window's button (or closed the window): it is shown or
    // hidden, and it no longer counts as hidden by Ctrl+Tab.
    void ButtonClicked(TToolKind Kind, bool Down);
    // Ctrl+Tab: brings back the windows it hid (function list, function info, parameters); when
    // there were none, hides the visible ones in the same order and marks them.
    void CtrlTab();

    const TState& State(TToolKind Kind) const { return States[Kind - 1]; }

private:
    std::array<TState, 3> States;
};
