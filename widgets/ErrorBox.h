// The standard error box of the program, and the guard every slot and event handler runs in:
// no exception ever unwinds through a Qt frame.
#pragma once

#include <QObject>
#include <QString>
#include <exception>
#include <utility>

class QWidget;

// Where a window reports a failure; tests pass a recorder.
class IErrorSink {
public:
    virtual ~IErrorSink() = default;
    virtual void ShowError(const QString& Message) = 0;
};

// Shows each message in a critical message box with the caption "Ошибка". The box is queued,
// so no modal loop runs inside a notification chain; the program carries on afterwards.
class TErrorBox : public QObject, public IErrorSink {
    Q_OBJECT

public:
    explicit TErrorBox(QObject* Parent = nullptr) : QObject(Parent) {}
    // The window the boxes stand over (none: centred on the screen).
    void SetOwner(QWidget* Owner) { FOwner = Owner; }
    void ShowError(const QString& Message) override;
    // Shows the box at once, for when no event loop will run again (the program's quit).
    void ShowErrorNow(const QString& Message);

private:
    QWidget* FOwner = nullptr;
};

// The text of the exception being handled: our Exception's message, else what(), else a fixed
// Russian text. Call only inside a catch block.
QString CurrentExceptionMessage();

// Reports the exception being handled to Errors. Call only inside a catch block.
void ReportCurrentException(IErrorSink& Errors);

// Runs Body; whatever it throws goes to Errors. Returns whether Body finished normally.
template <class F> bool Guarded(IErrorSink& Errors, F&& Body) noexcept {
    try {
        std::forward<F>(Body)();
        return true;
    } catch (...) {
        ReportCurrentException(Errors);
        return false;
    }
}
