#include "app/GraphForm.h"

#include "graph/Graph.h"
#include "graph/MainGraphSettings.h"
#include "graph/model/FunctionListFile.h"
#include "graph/model/Parameters.h"
#include "graph/model/Series.h"
#include "platform/core/Exception.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QVBoxLayout>

namespace {

// The window's background, 14739688 (0x00BBGGRR).
const QColor FormBackground(0xE8, 0xE8, 0xE0);

} // namespace

TGraphForm::TGraphForm(QWidget* Parent) : QWidget(Parent), FGraph(new TGraph(this)) {
    setWindowTitle(QStringLiteral("Curvana"));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, FormBackground);
    setPalette(palette);
    resize(722, 507);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FGraph);
    ApplyMainGraphSettings(*FGraph);
    FParameters = std::make_unique<TParameterList>(*FGraph);

    const QString defaultList = QCoreApplication::applicationDirPath() + "/default.ini";
    if (QFileInfo::exists(defaultList)) LoadFunctionList(defaultList);
}

TGraphForm::~TGraphForm() = default;

void TGraphForm::LoadFunctionList(const QString& FileName) {
    try {
        ::LoadFunctionList(FileName.toStdString(), FGraph->Series(), *FParameters);
    } catch (const Exception& error) {
        QMessageBox::critical(this, QStringLiteral("Ошибка"),
                              QString::fromStdString(error.Message));
    }
    FGraph->Redraw();
}
