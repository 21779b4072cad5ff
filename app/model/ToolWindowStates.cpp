/*
 * Keeps the visible and marked flags of the three tool windows, indexed by kind minus one. Button
 * clicks set a flag directly, and Ctrl+Tab alternates between hiding the visible windows and
 * restoring them.
 */
#include "app/model/ToolWindowStates.h"

namespace {

// The order in which Ctrl+Tab visits the windows.
constexpr TToolKind CtrlTabOrder[] = {tkList, tkInfo, tkParams};

} // namespace

void TToolWindowStates::ButtonClicked(TToolKind Kind, bool Down) {
    TState& state = States[Kind - 1];
    state.Visible = Down;
    state.Marked = false;
}

void TToolWindowStates::CtrlTab() {
    bool restored = false;
    for (TToolKind kind : CtrlTabOrder) {
        if (States[kind - 1].Marked) {
            ButtonClicked(kind, true);
            restored = true;
        }
    }
    if (restored) return;
    for (TToolKind kind : CtrlTabOrder) {
        if (States[kind - 1].Visible) {
            ButtonClicked(kind, false);
            // Set after ButtonClicked, because that call clears the mark.
            States[kind - 1].Marked = true;
        }
    }
}
