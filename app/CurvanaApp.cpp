#include "app/CurvanaApp.h"

#include "app/GraphForm.h"
#include "app/SplashForm.h"
#include "app/ToolWindowSwitch.h"
#include "app/model/DeveloperSettings.h"
#include "graph/Graph.h"
#include "graph/model/FunctionListFile.h"
#include "platform/core/NumberText.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTimer>

namespace {

// For scripts that drive the program: after every change of the view, the view is written to the
// file this variable names, as four numbers with 21 significant digits.
const char* const ViewLogVariable = "CURVANA_VIEW_LOG";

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

} // namespace

TCurvanaApp::TCurvanaApp(QApplication& Application, TOptions Options)
    : Application(Application), Options(std::move(Options)) {
    FMain = std::make_unique<TGraphForm>();
    Errors.SetOwner(FMain.get());
    LoadStartLists();
    LoadDeveloperSettings();

    ViewLog = qEnvironmentVariable(ViewLogVariable);
    if (!ViewLog.isEmpty())
        QObject::connect(&FMain->Graph(), &TGraph::ViewChanged, FMain.get(), [this] { LogView(); });
}

void TCurvanaApp::LogView() {
    // The view is final once the picture that fits it to the window is drawn.
    TGraph& graph = FMain->Graph();
    QTimer::singleShot(0, &graph, [this, &graph] {
        graph.Paint();
        WriteViewLog(ViewLog, graph.View());
    });
}

TCurvanaApp::~TCurvanaApp() = default;

void TCurvanaApp::ReportLater(const QString& Message) {
    PendingErrors << Message;
}

void TCurvanaApp::LoadStartLists() {
    QStringList files;
    const QString defaultList = QCoreApplication::applicationDirPath() + "/default.ini";
    if (QFileInfo::exists(defaultList)) files << defaultList;
    files << Options.Files;
    for (const QString& file : files) {
        try {
            LoadFunctionList(file.toStdString(), FMain->Graph().Series(), FMain->Parameters());
        } catch (...) {
            ReportLater(CurrentExceptionMessage());
        }
    }
}

void TCurvanaApp::LoadDeveloperSettings() {
    QFile file(QCoreApplication::applicationDirPath() + "/developer.ini");
    if (!file.open(QIODevice::ReadOnly)) return;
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
    if (!ViewLog.isEmpty()) LogView();
    for (const QString& message : PendingErrors)
        Errors.ShowError(message);
    PendingErrors.clear();
    return Application.exec();
}
