// A tool window of the main window: stays above it, never in the task bar, and is hidden rather
// than closed by its title bar.
#pragma once

#include <QWidget>

class TToolWindow : public QWidget {
    Q_OBJECT

public:
    // Owner is the main window; the tool window stays above it, has a title bar with a close
    // button only (no maximise), shows tooltips also while another window is active, and is
    // minimised and restored with the owner. A window manager that draws a maximise button all
    // the same (openbox does for every resizable window) finds the window back at its size.
    explicit TToolWindow(QWidget* Owner);

signals:
    // The user closed the window from its title bar; whoever owns the tool button hides it.
    void CloseRequested();

protected:
    // Refuses the user's close (it becomes CloseRequested); closes made by the program, as
    // when the application quits, go through.
    void closeEvent(QCloseEvent* Event) override;
    // Follows the owner's minimising and restoring.
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    // Undoes a maximising or full screen.
    void changeEvent(QEvent* Event) override;

private:
    QWidget* Owner;
    // Minimised because the owner was; restored with it.
    bool MinimizedWithOwner = false;
};
