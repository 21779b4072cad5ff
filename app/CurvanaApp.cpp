#include "app/CurvanaApp.h"

#include "app/FuncInfoForm.h"
#include "app/GListForm.h"
#include "app/GraphForm.h"
#include "app/GraphMenu.h"
#include "app/ListFileCommands.h"
#include "app/ParametrForm.h"
#include "app/QuitQuestion.h"
#include "app/SplashForm.h"
#include "app/ToolWindowSwitch.h"
#include "app/UndoRecorder.h"
#include "app/WorkFile.h"
#include "app/model/DeveloperSettings.h"
#include "graph/Graph.h"
#include "graph/model/FunctionListFile.h"
#include "platform/core/NumberText.h"
#include "platform/qt/FontInstaller.h"
#include "platform/qt/GlobalHotKeys.h"
#include "widgets/FlatStyle.h"
#include "widgets/FormPlace.h"
#include "widgets/HintRelay.h"
#include "widgets/PlacementFile.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QSaveFile>
#include <QTimer>
#include <QUrl>
#include <optional>

// The font installation's messages, in boxes over no window (they come before any is shown).
class TResourceMessages : public IFontInstallReporter {
public:
    void Error(const QString& Text) override {
        QMessageBox::critical(nullptr, QStringLiteral("Ошибка"), Text);
    }
    void Advice(const QString& Text) override {
        QMessageBox::information(nullptr, QStringLiteral("Совет"), Text);
    }
};

namespace {

// For scripts that drive the program: after every change of the view, the view is written to the
// file this variable names, as four numbers with 21 significant digits.
const char* const ViewLogVariable = "CURVANA_VIEW_LOG";

// Where the placement file keeps whether the program's keys act system-wide ("1", the default)
// or only in the program ("0").
const QString OptionsSection = QStringLiteral("Options");
const QString SystemWideKeysKey = QStringLiteral("SystemWideKeys");

void WriteViewLog(const QString& FileName, const TViewRect& View) {
    QSaveFile file(FileName);
    if (!file.open(QIODevice::WriteOnly)) return;
    std::string text;
    for (long double v : {View.XMin, View.YMin, View.XMax, View.YMax})
        text += FormatGeneral(v, 21, '.') + ' ';
    text.back() = '\n';
    file.write(text.data(), static_cast<qint64>(text.size()));
    file.commit();
}

TMinMaxInfo MinimumSize(int Width, int Height = 0) {
    TMinMaxInfo limits;
    limits.MinTrackWidth = Width;
    limits.MinTrackHeight = Height;
    return limits;
}

} // namespace

TCurvanaApp::TCurvanaApp(QApplication& Application, TOptions Options)
    : Application(Application), Options(std::move(Options)),
      Files(TProgramFiles::ForThisProgram()) {
    ApplyFlatStyle(Application);
    // The fonts come first, so that every window made afterwards finds them.
    InstallFonts();
    Placement = std::make_unique<TPlacementFile>(QCoreApplication::applicationFilePath(),
                                                 DefaultConfigHome());
    Placement->OnQuitFailure = [this](const QString& Message) { Errors.ShowErrorNow(Message); };

    FMain = std::make_unique<TGraphForm>();
    Errors.SetOwner(FMain.get());
    new TFormPlace(*FMain, *Placement, QStringLiteral("GraphForm"), poState | poPosition,
                   MinimumSize(600, 200));
    Hints = std::make_unique<THintRelay>(Application, *FMain);

    // The parameters window exists before any list is read, as its list is what lists fill.
    Params = std::make_unique<TParametrForm>(FMain.get(), FMain->Parameters(), FMain->Graph(),
                                             Errors, Dialogs);
    // Beside the function info window under the main window, until its placement says otherwise.
    Params->move(480, 503);
    LoadStartLists();
    LoadDeveloperSettings();

    MakeHotKeys(SystemWideKeys());

    MakeToolWindows();
    WireCommands();

    ViewLog = qEnvironmentVariable(ViewLogVariable);
    if (!ViewLog.isEmpty()) LogView();
}

// The members go in reverse order: undo, hot keys and tool windows before the main window that
// owns the graph they show; the fonts last, after every window that used them.
TCurvanaApp::~TCurvanaApp() = default;

void TCurvanaApp::InstallFonts() {
    FontMessages = std::make_unique<TResourceMessages>();
    Fonts = std::make_unique<TFontInstaller>(FontLibraries, *FontMessages,
                                             DefaultFontInstallPlaces(Files));
    Fonts->Install();
}

void TCurvanaApp::MakeToolWindows() {
    TGraph& graph = FMain->Graph();
    new TFormPlace(*Params, *Placement, QStringLiteral("ParametrForm"), poPosition,
                   MinimumSize(TParametrForm::MinClientWidth));
    List = std::make_unique<TGListForm>(FMain.get(), graph, Errors, Dialogs);
    new TFormPlace(*List, *Placement, QStringLiteral("GListForm"), poPosition, MinimumSize(161));
    Info = std::make_unique<TFuncInfoForm>(FMain.get(), graph, *List, *Params, Errors, Dialogs);
    new TFormPlace(*Info, *Placement, QStringLiteral("FuncInfoForm"), poPosition, MinimumSize(476));
    QObject::connect(List.get(), &TGListForm::FunctionShown, Info.get(),
                     &TFuncInfoForm::ShowFunctionInfo);
    QObject::connect(List.get(), &TGListForm::NothingShown, Info.get(),
                     &TFuncInfoForm::ShowNoFunction);

    Tools = std::make_unique<TToolWindowSwitch>(
        std::array<QWidget*, 3>{List.get(), Params.get(), Info.get()},
        std::array<QAction*, 3>{&FMain->ToolAction(TGraphForm::tbGList),
                                &FMain->ToolAction(TGraphForm::tbParametr),
                                &FMain->ToolAction(TGraphForm::tbFuncInfo)});
    const std::pair<TToolWindow*, TToolKind> windows[] = {
        {List.get(), tkList}, {Params.get(), tkParams}, {Info.get(), tkInfo}};
    for (auto [window, kind] : windows)
        QObject::connect(window, &TToolWindow::CloseRequested, Tools.get(),
                         [this, kind] { Tools->ButtonClicked(kind, false); });
    QObject::connect(FMain.get(), &TGraphForm::ToolsToggleRequested, Tools.get(),
                     [this] { Tools->CtrlTab(); });
}

void TCurvanaApp::WireCommands() {
    TGraphForm& main = *FMain;
    auto* menu = new TGraphMenu(&main, main.Graph(), Errors, Dialogs);
    FMain->SetGraphMenu(menu);

    // Undo starts after the start-up lists, which are not the user's edits.
    Undo = std::make_unique<TUndoRecorder>(main.Graph(), main.Parameters(), *List, main, Errors);
    QObject::connect(Undo.get(), &TUndoRecorder::Restored, List.get(), &TGListForm::GListClick);
    QObject::connect(Undo.get(), &TUndoRecorder::Restored, Params.get(),
                     &TParametrForm::ShowSelectedParameter);
    menu->AddUndoActions(Undo->UndoAction(), Undo->RedoAction());
    menu->SetAreaLinks(*List, main);
    menu->SetSystemWideKeys(SystemWideKeys());
    QObject::connect(menu, &TGraphMenu::SystemWideKeysToggled, &main, [this](bool SystemWide) {
        Placement->SetValue(OptionsSection, SystemWideKeysKey,
                            SystemWide ? QStringLiteral("1") : QStringLiteral("0"));
        MakeHotKeys(SystemWide);
    });

    Work = std::make_unique<TWorkFile>(main, main.Graph(), main.Parameters(), *Undo, Dialogs,
                                       Errors, Files.FindDataFile(QStringLiteral("default.ini")));
    Quit = std::make_unique<TQuitQuestion>(main, *Work, Dialogs);
    QObject::connect(Work.get(), &TWorkFile::Loaded, List.get(), &TGListForm::ShowNoFunction);
    QObject::connect(&main.ToolAction(TGraphForm::tbLoadFuncs), &QAction::triggered, &main,
                     [this] { Work->Load(); });
    QObject::connect(&main.ToolAction(TGraphForm::tbSaveFuncs), &QAction::triggered, &main,
                     [this] { Work->SaveAs(); });
    QObject::connect(&main.ToolAction(TGraphForm::tbHelp), &QAction::triggered, &main,
                     [this] { OpenHelp(); });
}

bool TCurvanaApp::SystemWideKeys() const {
    return Placement->Value(OptionsSection, SystemWideKeysKey).value_or(QStringLiteral("1")) !=
           QStringLiteral("0");
}

void TCurvanaApp::MakeHotKeys(bool SystemWide) {
    HotKeys.reset(); // releases the old grabs first
    HotKeys = std::make_unique<TGlobalHotKeys>(*FMain, SystemWide);
    AddProgramHotKeys(*HotKeys);
    QObject::connect(HotKeys.get(), &TGlobalHotKeys::Activated, FMain.get(), &TGraphForm::HotKey);
}

void TCurvanaApp::OpenHelp() {
    // The compiled help when someone put one beside the program, else our own page; a
    // desktop that cannot open it says nothing.
    QString help = Files.FindDataFile(QStringLiteral("help.chm"));
    if (help.isEmpty()) help = Files.FindDataFile(QStringLiteral("help.html"));
    if (!help.isEmpty()) QDesktopServices::openUrl(QUrl::fromLocalFile(help));
}

void TCurvanaApp::LogView() {
    // The view is final once the picture that fits it to the window is drawn, so the log
    // follows the paints: each one that shows another view writes it.
    struct TViewLogger : QObject {
        TViewLogger(TGraph& Graph, QString FileName)
            : QObject(&Graph), Graph(Graph), FileName(std::move(FileName)) {}
        bool eventFilter(QObject*, QEvent* Event) override {
            if (Event->type() == QEvent::Paint)
                QTimer::singleShot(0, this, [this] {
                    if (Logged && *Logged == Graph.View()) return;
                    Logged = Graph.View();
                    WriteViewLog(FileName, Graph.View());
                });
            return false;
        }
        TGraph& Graph;
        QString FileName;
        std::optional<TViewRect> Logged;
    };
    TGraph& graph = FMain->Graph();
    graph.installEventFilter(new TViewLogger(graph, ViewLog));
}

void TCurvanaApp::ReportLater(const QString& Message) {
    PendingErrors << Message;
}

void TCurvanaApp::LoadStartLists() {
    QStringList lists;
    const QString defaultList = Files.FindDataFile(QStringLiteral("default.ini"));
    if (!defaultList.isEmpty()) lists << defaultList;
    lists << Options.Files;
    for (const QString& file : lists) {
        // A list named on the command line that is not there is a mistyped name.
        if (file != defaultList && !QFileInfo::exists(file)) {
            ReportLater(QStringLiteral("Файл «%1» не найден: список функций из него не загружен.")
                            .arg(file));
            continue;
        }
        try {
            // A file with neither section changes nothing and says so.
            CheckFunctionListFile(file.toStdString());
            LoadFunctionList(file.toStdString(), FMain->Graph().Series(), FMain->Parameters());
        } catch (...) {
            ReportLater(CurrentExceptionMessage());
        }
    }
}

void TCurvanaApp::LoadDeveloperSettings() {
    QFile file(Files.FindDataFile(QStringLiteral("developer.ini")));
    if (file.fileName().isEmpty() || !file.open(QIODevice::ReadOnly)) return;
    // A settings file is a few lines; anything much larger is no settings file.
    const QByteArray text = file.read(1 << 20);
    FMain->Graph().SetZoomTime(ZoomTimeFromDeveloperIni(text.toStdString()));
}

void TCurvanaApp::ShowSplash() {
    auto* splash = new TSplashScreen;
    QEventLoop loop;
    QObject::connect(splash, &TSplashScreen::Done, &loop, &QEventLoop::quit);
    splash->show();
    splash->raise();
    splash->activateWindow();
    if (!splash->Finished()) loop.exec();
    splash->hide();
    splash->deleteLater();
}

int TCurvanaApp::Run() {
    if (Options.Splash) ShowSplash();
    FMain->show();
    Params->show();
    List->show();
    Info->show();
    FMain->activateWindow();
    // One box for all of them, rather than a stack of boxes.
    if (!PendingErrors.isEmpty()) Errors.ShowError(PendingErrors.join(QStringLiteral("\n\n")));
    PendingErrors.clear();
    return Application.exec();
}
