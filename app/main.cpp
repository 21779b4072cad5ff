// Curvana: plots functions and parametric curves.
#include "app/CurvanaApp.h"
#include "platform/core/RuntimeFolder.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

namespace {

// The program speaks Russian, and so do Qt's own texts (dialogs, message boxes, the help).
void InstallQtTranslation(QTranslator& Texts) {
    if (Texts.load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
                   QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&Texts);
}

struct TCommandLine {
    QCommandLineParser Parser;
    QCommandLineOption Help;
    QCommandLineOption Version;
    QCommandLineOption NoSplash{QStringLiteral("no-splash"),
                                QStringLiteral("Не показывать заставку при запуске.")};

    TCommandLine() : Help(Parser.addHelpOption()), Version(Parser.addVersionOption()) {
        Parser.setApplicationDescription(QStringLiteral(
            "Curvana: графики функций и параметрических кривых, производные любого порядка."));
        Parser.addOption(NoSplash);
        Parser.addPositionalArgument(
            QStringLiteral("файлы"),
            QStringLiteral("Списки функций (.ini), загружаемые после \"default.ini\"."),
            QStringLiteral("[файл.ini...]"));
    }
};

void NameTheProgram() {
    QCoreApplication::setApplicationName(QStringLiteral("curvana"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.01"));
}

} // namespace

int main(int argc, char** argv) {
    // The help and the version need no display: they are answered before the windows'
    // application exists, and the process ends there. Other command lines, which may hold Qt's
    // own options (-platform …), go to the windows' application.
    {
        QStringList arguments;
        for (int i = 0; i < argc; ++i)
            arguments << QString::fromLocal8Bit(argv[i]);
        TCommandLine line;
        const bool parsed = line.Parser.parse(arguments);
        if (parsed && (line.Parser.isSet(line.Help) || line.Parser.isSet(line.Version))) {
            QCoreApplication core(argc, argv);
            NameTheProgram();
            QTranslator qtTexts;
            InstallQtTranslation(qtTexts);
            TCommandLine answered;         // its texts made under the translation
            answered.Parser.process(core); // prints, then ends the process
            return 0;
        }
    }

    TRuntimeFolder runtimeFolder("curvana");
    QApplication application(argc, argv);
    NameTheProgram();
    QTranslator qtTexts;
    InstallQtTranslation(qtTexts);

    TCommandLine line;
    line.Parser.process(application);
    TCurvanaApp::TOptions options;
    options.Splash = !line.Parser.isSet(line.NoSplash);
    options.Files = line.Parser.positionalArguments();
    TCurvanaApp app(application, options);
    return app.Run();
}
