// Curvana: plots functions and parametric curves.
#include "app/CurvanaApp.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QLibraryInfo>
#include <QTranslator>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("curvana"));
    QApplication::setApplicationVersion(QStringLiteral("1.01"));
    // The program speaks Russian, and so do Qt's own dialogs (file, colour, message boxes).
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Curvana: графики функций и параметрических кривых, производные любого порядка."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption noSplash(QStringLiteral("no-splash"),
                                      QStringLiteral("Не показывать заставку при запуске."));
    parser.addOption(noSplash);
    parser.addPositionalArgument(
        QStringLiteral("файлы"),
        QStringLiteral("Списки функций (.ini), загружаемые после \"default.ini\"."),
        QStringLiteral("[файл.ini...]"));
    parser.process(application);

    TCurvanaApp::TOptions options;
    options.Splash = !parser.isSet(noSplash);
    options.Files = parser.positionalArguments();
    TCurvanaApp app(application, options);
    return app.Run();
}
