#include "app/CurvanaApp.h"

#include "app/GraphForm.h"
#include "app/SplashForm.h"
#include "app/ToolWindowSwitch.h"
#include "graph/Graph.h"
#include "graph/model/FunctionListFile.h"
#include "platform/core/NumberText.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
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

    const QString viewLog = qEnvironmentVariable(ViewLogVariable);
    if (!viewLog.isEmpty()) {
        TGraph& graph = FMain->Graph();
        QObject::connect(&graph, &TGraph::ViewChanged, &graph, [&graph, viewLog] {
            // The view is final once the picture that fits it to the window is drawn.
            QTimer::singleShot(0, &graph,
                               [&graph, viewLog] { WriteViewLog(viewLog, graph.View()); });
        });
    }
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
    for (const QString& message : PendingErrors)
        Errors.ShowError(message);
    PendingErrors.clear();
    return Application.exec();
}
