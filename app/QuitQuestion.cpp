#include "app/QuitQuestion.h"

#include "app/Dialogs.h"
#include "app/WorkFile.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QSessionManager>
#include <QWidget>

const char* const TQuitQuestion::Question = "Сохранить изменения в списке функций?";

TQuitQuestion::TQuitQuestion(QWidget& Main, TWorkFile& Work, IDialogs& Dialogs)
    : Main(Main), Work(Work), Dialogs(Dialogs) {
    // Filters installed later see the event first: this one runs before the placement's.
    Main.installEventFilter(this);
    connect(&Work, &TWorkFile::WorkChanged, this, [this] { Declined = false; });
#ifndef QT_NO_SESSIONMANAGER
    if (qGuiApp)
        connect(qGuiApp, &QGuiApplication::commitDataRequest, this, &TQuitQuestion::CommitData,
                Qt::DirectConnection);
#endif
}

bool TQuitQuestion::MayQuit() {
    if (Asking) return false;
    // Asked first: recording a pending change ends an earlier Нет.
    if (Work.WorkSaved() || Declined) return true;
    Asking = true;
    const TAnswer answer =
        Dialogs.YesNoCancel(Main, QStringLiteral("Curvana"), QString::fromUtf8(Question));
    Asking = false;
    switch (answer) {
    case anYes:
        return Work.Save();
    case anNo:
        Declined = true;
        return true;
    case anCancel:
        break;
    }
    return false;
}

bool TQuitQuestion::SessionMayEnd(bool MayAsk) {
    // Without leave to ask the work stays as it is: nothing is written unasked.
    if (!MayAsk) return true;
    return MayQuit();
}

void TQuitQuestion::CommitData(QSessionManager& Manager) {
#ifndef QT_NO_SESSIONMANAGER
    if (Work.WorkSaved() || Declined) return;
    if (!SessionMayEnd(Manager.allowsInteraction())) Manager.cancel();
#else
    Q_UNUSED(Manager);
#endif
}

bool TQuitQuestion::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == &Main && Event->type() == QEvent::Close && !MayQuit()) {
        Event->ignore();
        return true;
    }
    return false;
}
