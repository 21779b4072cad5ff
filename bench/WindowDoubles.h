// Stand-ins for the dialogs and the error box when benchmarks drive the program's windows.
#pragma once

#include "app/Dialogs.h"
#include "widgets/ErrorBox.h"

// Every dialog is cancelled.
class TNoDialogs : public IDialogs {
public:
    std::optional<QString> InputBox(const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }
    std::optional<TColor> PickColor(QWidget&, TColor) override { return std::nullopt; }
    QStringList OpenListFiles(QWidget&) override { return {}; }
    std::optional<QString> SaveListFile(QWidget&) override { return std::nullopt; }
    std::optional<std::pair<QString, int>> SavePicture(QWidget&) override { return std::nullopt; }
    bool Confirm(QWidget&, const QString&, const QString&) override { return false; }
    void Inform(QWidget&, const QString&, const QString&) override {}
    TAnswer YesNoCancel(QWidget&, const QString&, const QString&) override { return anCancel; }
};

// Counts the errors instead of showing them.
class TCountingErrors : public IErrorSink {
public:
    void ShowError(const QString&) override { ++Count; }
    int Count = 0;
};
