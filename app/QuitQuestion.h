// The question before the program ends with work not saved.
#pragma once

#include <QObject>

class IDialogs;
class QSessionManager;
class QWidget;
class TWorkFile;

// Asks «Сохранить изменения в списке функций?» (Да, Нет, Отмена) when the main window is to
// close (by the program, the user or the window manager) or the session ends while the work is
// not saved: Да saves the work (into its file, else through the save dialog) and ends, Нет
// ends, Отмена, a cancelled save dialog or a failed save keep the program running.
class TQuitQuestion : public QObject {
    Q_OBJECT

public:
    // Watches Main's close and the application's session end.
    TQuitQuestion(QWidget& Main, TWorkFile& Work, IDialogs& Dialogs);

    static const char* const Question;

    // Whether the program may end now; asks when the work is not saved.
    bool MayQuit();
    // The session ends: MayAsk is whether the session manager lets the program ask. False when
    // the end of the session is to be cancelled. After Нет the closing that follows asks
    // nothing while the work stays as it was.
    bool SessionMayEnd(bool MayAsk);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void CommitData(QSessionManager& Manager);

    QWidget& Main;
    TWorkFile& Work;
    IDialogs& Dialogs;
    bool Asking = false;
    bool Declined = false;
};
