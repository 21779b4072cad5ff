#include "tests/graph/ProgramFonts.h"

#include "platform/qt/FontInstaller.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QTemporaryDir>
#include <QtGlobal>

namespace {

// Any message of the installation means the faces are missing: the tests would measure others.
class TFatalReporter : public IFontInstallReporter {
public:
    void Error(const QString& Text) override { qFatal("%s", qPrintable(Text)); }
    void Advice(const QString& Text) override { qFatal("%s", qPrintable(Text)); }
};

} // namespace

struct TProgramFonts::TParts {
    QTemporaryDir Folder;
    TDlResourceLibraryLoader Loader;
    TFatalReporter Reporter;
    TFontInstaller Installer{
        Loader, Reporter,
        TFontInstallPlaces{{QFileInfo(QStringLiteral(CURVANA_RESOURCES_LIBRARY)).absolutePath()},
                           Folder.path()}};
};

TProgramFonts::TProgramFonts() : Parts(std::make_unique<TParts>()) {
    // As on a machine that has neither face.
    Parts->Installer.Install(QStringList());
}

TProgramFonts::~TProgramFonts() {
    Parts.reset();
    // Nothing left for the application object to take away when it goes.
    QFontDatabase::removeAllApplicationFonts();
}
