/*
 * Turns the exception being handled into a message text and hands it to an error sink. TErrorBox
 * shows the message in a critical box, either queued on the event loop or at once.
 */
#include "widgets/ErrorBox.h"

#include "platform/core/Exception.h"

#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <new>

void TErrorBox::ShowError(const QString& Message) {
    // A QPointer becomes null if the owner window is destroyed before the queued box runs, so the
    // box then has no parent instead of a dangling one.
    QPointer<QWidget> owner = FOwner;
    QTimer::singleShot(0, this, [owner, Message] {
        QMessageBox::critical(owner.data(), QStringLiteral("Ошибка"), Message);
    });
}

void TErrorBox::ShowErrorNow(const QString& Message) {
    QMessageBox::critical(FOwner, QStringLiteral("Ошибка"), Message);
}

QString CurrentExceptionMessage() {
    try {
        // Rethrowing the active exception lets the catch clauses below sort it by type. Called
        // outside a catch block, this calls std::terminate.
        throw;
    } catch (const Exception& error) {
        return QString::fromStdString(error.Message);
    } catch (const std::bad_alloc&) {
        return QStringLiteral("Недостаточно памяти для выполнения операции.");
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("Неизвестная ошибка.");
    }
}

void ReportCurrentException(IErrorSink& Errors) {
    QString message = CurrentExceptionMessage();
    // A sink that throws is silenced here, because Guarded is noexcept and an escaping exception
    // would terminate the program.
    try {
        Errors.ShowError(message);
    } catch (...) {
    }
}
