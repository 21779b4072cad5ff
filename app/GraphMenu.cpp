#include "app/GraphMenu.h"

#include "analysis/Integrate.h"
#include "app/Dialogs.h"
#include "app/ToolLinks.h"
#include "app/model/AreaBounds.h"
#include "graph/AreaText.h"
#include "graph/Graph.h"
#include "graph/PictureFiles.h"
#include "graph/model/Series.h"
#include "platform/core/DecimalSeparator.h"
#include "platform/core/Exception.h"
#include "widgets/ErrorBox.h"
#include "widgets/HintSink.h"
#include "widgets/HintText.h"

#include <QAction>
#include <string_view>

const char* const TGraphMenu::FracPartCaption = "Длина дробной части";
const char* const TGraphMenu::FracPartPrompt = "Введите длину дробной части(от 1 до 9)";
const char* const TGraphMenu::AreaCaption = "Площадь";
const char* const TGraphMenu::AreaPrompt = "Введите концы отрезка: a; b";

namespace {

const char* const AreaHint =
    "|Закрасить площадь под выбранной обычной функцией между двумя точками и вычислить её";
const char* const AreaClearHint = "|Убрать закраску площади";

} // namespace

static_assert(pkBmp == 0 && pkJpeg == 1 && pkGif == 2 && pkPng == 3 && pkSvg == 4 && pkPdf == 5,
              "PictureKindOfFilter gives the graph's picture kinds");

TGraphMenu::TGraphMenu(QWidget* Parent, TGraph& Graph, IErrorSink& Errors, IDialogs& Dialogs)
    : QMenu(Parent), Graph(Graph), Errors(Errors), Dialogs(Dialogs) {
    setObjectName(QStringLiteral("GraphMenu"));
    auto guarded = [this](auto Handler) {
        return [this, Handler] { Guarded(this->Errors, Handler); };
    };
    QAction* item =
        AddItem("miSaveGraph", 0, "&Сохранить...", false, false, "|Сохранить рабочее поле");
    connect(item, &QAction::triggered, this, guarded([this] { miSaveGraphClick(); }));
    item = AddItem("miCopyClipBrd", 0, "&Копировать", false, false,
                   "|Копировать рабочее поле в буфер обмена");
    connect(item, &QAction::triggered, this, guarded([this] { miCopyClipBrdClick(); }));
    addSeparator()->setObjectName(QStringLiteral("miSeparator1"));
    item = AddItem("miWhiteBg", 0, "&Белый фон", true, false, "Сделать фон белым");
    connect(item, &QAction::triggered, this, guarded([this, item] { miWhiteBgClick(*item); }));
    const struct {
        const char* Name;
        int Tag;
        const char* Caption;
    } parts[] = {{"miAxis", ptAxis, "&Оси"},
                 {"miGrid", ptGrid, "С&етка"},
                 {"miNumbVert", ptNumbVert, "Числа по &верт."},
                 {"miNumbHoriz", ptNumbHoriz, "Числа по &гор."}};
    for (const auto& part : parts) {
        item = AddItem(part.Name, part.Tag, part.Caption, true, true, FState.ItemHint(part.Tag));
        connect(item, &QAction::triggered, this, guarded([this, item] { miAxisClick(*item); }));
    }
    item =
        AddItem("miFracPart", 0, "&Дробная часть", false, false, "|Установить длну дробной части");
    connect(item, &QAction::triggered, this, guarded([this] { miFracPartClick(); }));

    // Beyond the classic items: options of the drawing, all off at the start.
    const struct {
        const char* Name;
        const char* Caption;
        const char* Hint;
        void (TGraph::*Set)(bool);
    } options[] = {
        {"miAutoFracPart", "&Авто", "|Столько знаков после запятой, сколько нужно шагу сетки",
         &TGraph::SetAutoFracPart},
        {"miSpecialPoints", "Особые &точки",
         "|Отметить корни, экстремумы и пересечения видимых функций",
         &TGraph::SetShowSpecialPoints},
        {"miBreaks", "&Разрывы", "|Не соединять кривую через полюсы и скачки",
         &TGraph::SetShowBreaks},
        {"miAntialiasing", "С&глаживание", "|Рисовать кривые со сглаживанием",
         &TGraph::SetAntialiasing},
    };
    for (const auto& option : options) {
        if (std::string_view(option.Name) == "miSpecialPoints")
            addSeparator()->setObjectName(QStringLiteral("miSeparator2"));
        item = AddItem(option.Name, 0, option.Caption, true, false, QString::fromUtf8(option.Hint));
        const auto set = option.Set;
        connect(item, &QAction::triggered, this,
                guarded([this, item, set] { (this->Graph.*set)(item->isChecked()); }));
    }
    item = AddItem("miArea", 0, "&Площадь…", true, false, QString::fromUtf8(AreaHint));
    connect(item, &QAction::triggered, this, guarded([this] { miAreaClick(); }));
    // The area goes with its function's change, behind the menu's back.
    connect(this, &QMenu::aboutToShow, this, [this] { RefreshAreaItem(); });
}

void TGraphMenu::SetAreaLinks(IFunctionSelection& Selection, IHintSink& StatusLine) {
    this->Selection = &Selection;
    this->StatusLine = &StatusLine;
}

void TGraphMenu::RefreshAreaItem() {
    QAction* item = findChild<QAction*>(QStringLiteral("miArea"));
    if (!item) return;
    const bool shown = Graph.Area().has_value();
    item->setChecked(shown);
    ApplyHint(*item, QString::fromUtf8(shown ? AreaClearHint : AreaHint));
}

void TGraphMenu::AddUndoActions(QAction* Undo, QAction* Redo) {
    addSeparator()->setObjectName(QStringLiteral("miSeparator3"));
    addAction(Undo);
    addAction(Redo);
}

void TGraphMenu::RefreshFromGraph() {
    const TGridStyles grid = Graph.GridStyle();
    FState.WhiteBg = Graph.ColorBg() == clWhite;
    FState.Axis = grid.Contains(gsXAxis);
    FState.Grid = grid.Contains(gsXGrid);
    FState.NumbVert = Graph.NumbVert();
    FState.NumbHoriz = Graph.NumbHoriz();
    const auto mark = [this](const char* Name, bool Checked) {
        if (QAction* item = findChild<QAction*>(QString::fromLatin1(Name)))
            item->setChecked(Checked);
    };
    mark("miWhiteBg", FState.WhiteBg);
    for (const char* name : {"miAxis", "miGrid", "miNumbVert", "miNumbHoriz"}) {
        QAction* item = findChild<QAction*>(QString::fromLatin1(name));
        if (!item) continue;
        const int tag = item->property("Tag").toInt();
        item->setChecked(FState.Checked(tag));
        ApplyHint(*item, FState.ItemHint(tag));
    }
    mark("miAutoFracPart", Graph.AutoFracPart());
    mark("miSpecialPoints", Graph.ShowSpecialPoints());
    mark("miBreaks", Graph.ShowBreaks());
    mark("miAntialiasing", Graph.Antialiasing());
    RefreshAreaItem();
}

QAction* TGraphMenu::AddItem(const char* Name, int Tag, const char* Caption, bool Checkable,
                             bool Checked, const QString& Hint) {
    QAction* item = addAction(QString::fromUtf8(Caption));
    item->setObjectName(QString::fromLatin1(Name));
    item->setProperty("Tag", Tag);
    item->setCheckable(Checkable);
    item->setChecked(Checked);
    ApplyHint(*item, Hint);
    return item;
}

QWidget& TGraphMenu::Owner() {
    return parentWidget() ? *parentWidget() : *this;
}

void TGraphMenu::miSaveGraphClick() {
    const auto choice = Dialogs.SavePicture(Owner());
    if (!choice) return;
    const QString& fileName = choice->first;
    try {
        // "Все файлы" (index 1) writes what the typed extension names.
        Graph.SavePicture(fileName, choice->second == 1 ? PictureKindOfName(fileName, pkBmp)
                                                        : PictureKindOfFilter(choice->second));
    } catch (const Exception& error) {
        if (error.Message.find(fileName.toStdString()) != std::string::npos) throw;
        throw Exception("Не удалось сохранить рисунок в файл «" + fileName.toStdString() +
                        "»: " + error.Message);
    }
}

void TGraphMenu::miCopyClipBrdClick() {
    Graph.CopyPicture();
}

void TGraphMenu::miWhiteBgClick(QAction& Item) {
    FState.WhiteBg = !FState.WhiteBg;
    Item.setChecked(FState.WhiteBg);
    Graph.SetColorBg(FState.Background());
}

void TGraphMenu::miAxisClick(QAction& Item) {
    const int tag = Item.property("Tag").toInt();
    FState.Toggle(tag);
    Item.setChecked(FState.Checked(tag));
    switch (tag) {
    case ptAxis:
    case ptGrid:
        Graph.SetGridStyle(FState.ApplyGrid(tag, Graph.GridStyle()));
        break;
    case ptNumbVert:
        Graph.SetNumbVert(FState.NumbVert);
        break;
    case ptNumbHoriz:
        Graph.SetNumbHoriz(FState.NumbHoriz);
        break;
    default:
        break;
    }
    ApplyHint(Item, FState.ItemHint(tag));
}

void TGraphMenu::miFracPartClick() {
    const QString byDefault = QString::number(Graph.FracPartLen() + 1);
    // A cancelled box answers with the default.
    const QString answer = Dialogs
                               .InputBox(QString::fromUtf8(FracPartCaption),
                                         QString::fromUtf8(FracPartPrompt), byDefault)
                               .value_or(byDefault);
    if (const auto decimals = FracPartFromAnswer(answer))
        Graph.SetFracPartLen(static_cast<uint8_t>(*decimals));
    Graph.Redraw();
}

void TGraphMenu::miAreaClick() {
    // The item's check mark follows the graph, not the click.
    struct TRefresh {
        TGraphMenu& Menu;
        ~TRefresh() { Menu.RefreshAreaItem(); }
    } refresh{*this};
    const QString caption = QString::fromUtf8(AreaCaption);
    if (Graph.Area()) {
        Graph.SetArea(std::nullopt);
        if (StatusLine) StatusLine->ShowLongHint(QString());
        return;
    }
    const int index = Selection ? Selection->SelectedIndex() : -1;
    if (index < 0 || index >= Graph.Series().Count()) {
        Dialogs.Inform(Owner(), caption,
                       QStringLiteral("Выберите в списке функций обычную функцию y = f(x): "
                                      "площадь закрашивается под её графиком."));
        return;
    }
    const TFunction& F = Graph.Series().GetItem(index);
    if (F.Parametric()) {
        Dialogs.Inform(Owner(), caption,
                       QStringLiteral("Выбрана параметрическая кривая. Площадь считается только "
                                      "для обычной функции y = f(x)."));
        return;
    }
    if (F.Prepared().empty()) {
        Dialogs.Inform(Owner(), caption, QStringLiteral("У выбранной функции нет формулы."));
        return;
    }
    const TViewRect& view = Graph.View();
    const auto answer = Dialogs.InputBox(
        caption, QString::fromUtf8(AreaPrompt),
        AreaBoundsText(view.XMin, view.XMax, Graph.UnitsPerPixelX(), DecimalSeparator()));
    if (!answer) return;
    const auto [a, b] = AreaBoundsFromAnswer(*answer);
    Graph.SetArea(TAreaRequest{index, a, b});
    if (StatusLine && Graph.AreaIntegral())
        StatusLine->ShowLongHint(QString::fromStdString(
            AreaStatusText(a, b, *Graph.AreaIntegral(), DecimalSeparator())));
}
