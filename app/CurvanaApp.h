// The composition root: makes the windows, wires them together and runs the start-up sequence.
#pragma once

#include "app/Dialogs.h"
#include "platform/qt/FontInstaller.h"
#include "platform/qt/ProgramFiles.h"
#include "widgets/ErrorBox.h"

#include <QStringList>
#include <memory>

class QApplication;
class TFuncInfoForm;
class TGListForm;
class TGlobalHotKeys;
class TGraphForm;
class TGraphMenu;
class THintRelay;
class TParametrForm;
class TQuitQuestion;
class TPlacementFile;
class TResourceMessages;
class TToolWindowSwitch;
class TUndoRecorder;
class TWorkFile;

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

    // Shows the splash, then the main window and the tool windows, and runs the message loop
    // until the main window is closed. Returns the loop's exit code.
    int Run();

    TGraphForm& Main() const { return *FMain; }

private:
    void InstallFonts();
    void MakeToolWindows();
    void WireCommands();
    void LoadStartLists();
    // "developer.ini": the zoom animation's duration.
    void LoadDeveloperSettings();
    // The program's 21 keys, grabbed for the whole desktop or kept inside the program as the
    // placement file remembers (system-wide when it says nothing).
    bool SystemWideKeys() const;
    void MakeHotKeys(bool SystemWide);
    void ShowSplash();
    void OpenHelp();
    // Failures found before the main window is shown appear over it once it is.
    void ReportLater(const QString& Message);
    // Writes the view for scripts when they asked for it.
    void LogView();

    QApplication& Application;
    TOptions Options;
    TProgramFiles Files;
    TErrorBox Errors;
    TDialogs Dialogs;
    QStringList PendingErrors;
    QString ViewLog;
    TDlResourceLibraryLoader FontLibraries;
    std::unique_ptr<TResourceMessages> FontMessages;
    std::unique_ptr<TFontInstaller> Fonts;
    std::unique_ptr<TPlacementFile> Placement;
    // Destroyed in reverse order: the tool windows and the hot keys before the main window.
    std::unique_ptr<TGraphForm> FMain;
    std::unique_ptr<THintRelay> Hints;
    std::unique_ptr<TParametrForm> Params;
    std::unique_ptr<TGListForm> List;
    std::unique_ptr<TFuncInfoForm> Info;
    std::unique_ptr<TToolWindowSwitch> Tools;
    std::unique_ptr<TGlobalHotKeys> HotKeys;
    std::unique_ptr<TUndoRecorder> Undo;
    std::unique_ptr<TWorkFile> Work;
    std::unique_ptr<TQuitQuestion> Quit;
};
