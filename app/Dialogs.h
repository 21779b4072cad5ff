// The dialogs the windows open: one interface, so tests answer them from a script.
#pragma once

#include "graph/model/Color.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

class QWidget;

// The answers of a question with the buttons Да, Нет and Отмена.
enum TAnswer { anYes, anNo, anCancel };

class IDialogs {
public:
    virtual ~IDialogs() = default;
    // The one-line input box; a cancelled box gives no text.
    virtual std::optional<QString> InputBox(const QString& Caption, const QString& Prompt,
                                            const QString& Default) = 0;
    // The colour dialog; a cancelled dialog gives no colour.
    virtual std::optional<TColor> PickColor(QWidget& Owner, TColor Initial) = 0;
    // The open dialog for function lists, several files in the order chosen; none when cancelled.
    virtual QStringList OpenListFiles(QWidget& Owner) = 0;
    // The save dialog for a function list (it asks before replacing a file).
    virtual std::optional<QString> SaveListFile(QWidget& Owner) = 0;
    // The save dialog for the picture: the file name and the filter index counted from 1.
    virtual std::optional<std::pair<QString, int>> SavePicture(QWidget& Owner) = 0;
    // A yes/no question; true for yes.
    virtual bool Confirm(QWidget& Owner, const QString& Caption, const QString& Text) = 0;
    // An information box.
    virtual void Inform(QWidget& Owner, const QString& Caption, const QString& Text) = 0;
    // A question with the buttons Да, Нет and Отмена, Да the default; Escape and the title
    // bar's close give Отмена.
    virtual TAnswer YesNoCancel(QWidget& Owner, const QString& Caption, const QString& Text) = 0;
};

// The program's dialogs: Qt's file, colour and message dialogs, the one-line input box.
class TDialogs : public IDialogs {
public:
    std::optional<QString> InputBox(const QString& Caption, const QString& Prompt,
                                    const QString& Default) override;
    std::optional<TColor> PickColor(QWidget& Owner, TColor Initial) override;
    QStringList OpenListFiles(QWidget& Owner) override;
    std::optional<QString> SaveListFile(QWidget& Owner) override;
    std::optional<std::pair<QString, int>> SavePicture(QWidget& Owner) override;
    bool Confirm(QWidget& Owner, const QString& Caption, const QString& Text) override;
    void Inform(QWidget& Owner, const QString& Caption, const QString& Text) override;
    TAnswer YesNoCancel(QWidget& Owner, const QString& Caption, const QString& Text) override;
};
