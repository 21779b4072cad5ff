// The composition root: makes the windows, wires them together and runs the start-up sequence.
#pragma once

#include "widgets/ErrorBox.h"

#include <QStringList>
#include <memory>

class QApplication;
class TGraphForm;
class TToolWindowSwitch;

class TCurvanaApp {
public:
    struct TOptions {
        bool Splash = true;
        // Function lists to load after "default.ini", in this order.
        QStringList Files;
    };

    TCurvanaApp(QApplication& Application, TOptions Options);
    ~TCurvanaApp();
    TCurvanaApp(const TCurvanaApp&) = delete;
    TCurvanaApp& operator=(const TCurvanaApp&) = delete;

    // Shows the splash, then the tool windows and the main window, and runs the message loop
    // until the main window is closed. Returns the loop's exit code.
    int Run();

    TGraphForm& Main() const { return *FMain; }

private:
    void LoadStartLists();
    // "developer.ini": the zoom animation's duration.
    void LoadDeveloperSettings();
    void ShowSplash();
    // Failures found before the main window is shown appear over it once it is.
    void ReportLater(const QString& Message);
    // Writes the view for scripts when they asked for it.
    void LogView();

    QApplication& Application;
    TOptions Options;
    TErrorBox Errors;
    QStringList PendingErrors;
    QString ViewLog;
    std::unique_ptr<TGraphForm> FMain;
    std::unique_ptr<TToolWindowSwitch> Tools;
};
