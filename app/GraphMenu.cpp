/*
 * Builds the picture menu and keeps its check marks in step with the graph. AddItem makes each
 * item, and each click handler runs under Guarded with the error sink, where the header says
 * errors go. A click writes new picture settings into the graph. The marks are not kept by the
 * clicks: ShowSettings reads them back from the settings each time the graph emits Changed, so
 * settings changed elsewhere are shown too. The area item needs the links from SetAreaLinks,
 * refreshes itself each time the menu opens, and ShowAreaStatus writes the area's sentence when
 * the graph reports the integral ready.
 */
#include "app/GraphMenu.h"

#include "analysis/Integrate.h"
#include "app/Dialogs.h"
#include "app/ToolLinks.h"
#include "app/model/AreaBounds.h"
#include "expr/FormulaAdvice.h"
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

// Public class constants holding the captions and prompts of the decimals box and the area box.
const char* const TGraphMenu::FracPartCaption = "Длина дробной части";
const char* const TGraphMenu::FracPartPrompt = "Введите длину дробной части(от 1 до 9)";
const char* const TGraphMenu::AreaCaption = "Площадь";
const char* const TGraphMenu::AreaPrompt = "Введите концы отрезка: a; b";

namespace {

// Each hint starts with the bar that ends a hint's short part, so only the long part is given;
// RefreshAreaItem switches between the first two as the area is shaded or cleared.
const char* const AreaHint =
    "|Закрасить площадь под выбранной обычной функцией между двумя точками и вычислить её";
const char* const AreaClearHint = "|Убрать закраску площади";
const char* const SystemWideKeysHint =
    "|Клавиши Ctrl+0…9, Ctrl+Shift+0…9 и Ctrl+Tab действуют во всех программах (иначе — только в "
    "окнах этой программы)";

} // namespace

// PictureKindOfFilter turns the save dialog's filter index directly into a picture kind, which
// only works while the enumerators keep these values; renumbering them stops the build here.
static_assert(pkBmp == 0 && pkJpeg == 1 && pkGif == 2 && pkPng == 3 && pkSvg == 4 && pkPdf == 5,
              "PictureKindOfFilter gives the graph's picture kinds");

TGraphMenu::TGraphMenu(QWidget* Parent, TGraph& Graph, IErrorSink& Errors, IDialogs& Dialogs)
    : QMenu(Parent), Graph(Graph), Errors(Errors), Dialogs(Dialogs) {
    setObjectName(QStringLiteral("GraphMenu"));
    // Wraps a handler so that it runs through Guarded with this menu's error sink; the handler is
    // captured by value, so each connection keeps its own copy.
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
    WhiteBgItem = AddItem("miWhiteBg", 0, "&Белый фон", true, false, "Сделать фон белым");
    connect(WhiteBgItem, &QAction::triggered, this, guarded([this] {
                this->Graph.SetSettings(ToggleWhiteBackground(this->Graph.Settings()));
            }));
    // The four tag items: each click flips one tag by ToggleTag, and each hint comes from TagHint,
    // so the hint can depend on the current settings.
    const struct {
        const char* Name;
        int Tag;
        const char* Caption;
    } parts[] = {{"miAxis", ptAxis, "&Оси"},
                 {"miGrid", ptGrid, "С&етка"},
                 {"miNumbVert", ptNumbVert, "Числа по &верт."},
                 {"miNumbHoriz", ptNumbHoriz, "Числа по &гор."}};
    for (const auto& part : parts) {
        // Created checked; the ShowSettings call at the end of the constructor sets the real marks
        // from the settings.
        item = AddItem(part.Name, part.Tag, part.Caption, true, true,
                       TagHint(Graph.Settings(), part.Tag));
        // The tag is copied out of the local table so that the handler captures an int and not a
        // reference into an array that ends with the constructor.
        const int tag = part.Tag;
        connect(item, &QAction::triggered, this, guarded([this, tag] {
                    this->Graph.SetSettings(ToggleTag(this->Graph.Settings(), tag));
                }));
        // Kept with its tag so that ShowSettings can refresh the mark and the hint of each tag
        // item.
        TagItems.emplace_back(item, tag);
    }
    item =
        AddItem("miFracPart", 0, "&Дробная часть", false, false, "|Установить длну дробной части");
    connect(item, &QAction::triggered, this, guarded([this] { miFracPartClick(); }));

    // Beyond the classic items: options of the drawing, all off at the start. A new option is a
    // field of the settings, a row here and its drawing.
    const struct {
        const char* Name;
        const char* Caption;
        const char* Hint;
        // A pointer to a bool member of TPictureSettings, so one loop can create, read and write
        // every switch in the table.
        bool TPictureSettings::*Field;
        bool SeparatorBefore;
    } options[] = {
        {"miAutoFracPart", "&Авто", "|Столько знаков после запятой, сколько нужно шагу сетки",
         &TPictureSettings::AutoFracPart, false},
        {"miSpecialPoints", "Особые &точки",
         "|Отметить корни, экстремумы и пересечения видимых функций",
         &TPictureSettings::ShowSpecialPoints, true},
        {"miBreaks", "&Разрывы", "|Не соединять кривую через полюсы и скачки",
         &TPictureSettings::ShowBreaks, false},
        {"miAntialiasing", "С&глаживание", "|Рисовать кривые со сглаживанием",
         &TPictureSettings::Antialiasing, false},
    };
    for (const auto& option : options) {
        // Only a row flagged for it gets a separator; in this table that is the special points
        // row.
        if (option.SeparatorBefore) addSeparator()->setObjectName(QStringLiteral("miSeparator2"));
        // The starting mark comes from the field's current value in the graph's settings.
        item = AddItem(option.Name, 0, option.Caption, true, Graph.Settings().*option.Field,
                       QString::fromUtf8(option.Hint));
        // The field pointer and the item pointer are captured by value, so each handler keeps its
        // own action even though item is reused for the next row.
        const auto field = option.Field;
        connect(item, &QAction::triggered, this, guarded([this, item, field] {
                    // The handler sets the field to the item's new check state rather than
                    // flipping it, then writes the whole copied settings back.
                    TPictureSettings settings = this->Graph.Settings();
                    settings.*field = item->isChecked();
                    this->Graph.SetSettings(settings);
                }));
        // Stored so that ShowSettings can reset each option's mark from the settings.
        OptionItems.emplace_back(item, field);
    }
    // Checkable only so that it can show whether an area is shaded; miAreaClick ignores the state
    // the click gives it.
    AreaItem = AddItem("miArea", 0, "&Площадь…", true, false, QString::fromUtf8(AreaHint));
    connect(AreaItem, &QAction::triggered, this, guarded([this] { miAreaClick(); }));
    // The area goes with its function's change, behind the menu's back.
    connect(this, &QMenu::aboutToShow, this, [this] { RefreshAreaItem(); });
    KeysItem = AddItem("miSystemWideKeys", 0, "&Клавиши во всей системе", true, true,
                       QString::fromUtf8(SystemWideKeysHint));
    // Not guarded, as it only forwards the new state. QAction::triggered comes from the user's
    // activation and not from setChecked, so SetSystemWideKeys does not echo back through this
    // signal.
    connect(KeysItem, &QAction::triggered, this,
            [this](bool Checked) { emit SystemWideKeysToggled(Checked); });
    // From here on, any change to the graph's settings, by this menu or by anyone else, refreshes
    // the marks and hints.
    connect(&Graph, &TGraph::Changed, this, &TGraphMenu::ShowSettings);
    connect(&Graph, &TGraph::AreaIntegralReady, this, &TGraphMenu::ShowAreaStatus);
    // Replaces the placeholder check states given to the items above.
    ShowSettings();
}

void TGraphMenu::SetSystemWideKeys(bool Checked) {
    // setChecked emits toggled but not triggered, so SystemWideKeysToggled stays silent.
    KeysItem->setChecked(Checked);
}

void TGraphMenu::SetAreaLinks(IFunctionSelection& Selection, IHintSink& StatusLine) {
    // Kept as plain pointers and not deleted here; until this call both are null, which
    // miAreaClick and ShowAreaStatus check.
    this->Selection = &Selection;
    this->StatusLine = &StatusLine;
}

void TGraphMenu::RefreshAreaItem() {
    // The mark comes from the graph's area and not from the last click, and the hint tells what
    // the next click will do: shade or clear.
    const bool shown = Graph.Area().has_value();
    AreaItem->setChecked(shown);
    ApplyHint(*AreaItem, QString::fromUtf8(shown ? AreaClearHint : AreaHint));
}

void TGraphMenu::AddUndoActions(QAction* Undo, QAction* Redo) {
    // QWidget::addAction does not take ownership of Undo and Redo, so whoever owns them must keep
    // them alive as long as the menu.
    addSeparator()->setObjectName(QStringLiteral("miSeparator3"));
    addAction(Undo);
    addAction(Redo);
}

void TGraphMenu::ShowSettings() {
    const TPictureSettings& settings = Graph.Settings();
    WhiteBgItem->setChecked(WhiteBackground(settings));
    for (auto [item, tag] : TagItems) {
        item->setChecked(TagChecked(settings, tag));
        ApplyHint(*item, TagHint(settings, tag));
    }
    for (auto [item, field] : OptionItems)
        item->setChecked(settings.*field);
    // The area item is refreshed as well, so it follows the graph each time Changed arrives.
    RefreshAreaItem();
}

QAction* TGraphMenu::AddItem(const char* Name, int Tag, const char* Caption, bool Checkable,
                             bool Checked, const QString& Hint) {
    // The caption is decoded as UTF-8 because the captions are Cyrillic, and the object name as
    // Latin-1.
    QAction* item = addAction(QString::fromUtf8(Caption));
    item->setObjectName(QString::fromLatin1(Name));
    // Items without a tag get 0 here.
    item->setProperty("Tag", Tag);
    item->setCheckable(Checkable);
    item->setChecked(Checked);
    ApplyHint(*item, Hint);
    return item;
}

QWidget& TGraphMenu::Owner() {
    // The parent may be null; then the menu itself is the window the dialogs stand over.
    return parentWidget() ? *parentWidget() : *this;
}

void TGraphMenu::miSaveGraphClick() {
    // The answer is the file name with the chosen filter's index, or nothing when the dialog is
    // cancelled.
    const auto choice = Dialogs.SavePicture(Owner());
    if (!choice) return;
    const QString& fileName = choice->first;
    try {
        // "Все файлы" (index 1) writes what the typed extension names.
        Graph.SavePicture(fileName, choice->second == 1 ? PictureKindOfName(fileName, pkBmp)
                                                        : PictureKindOfFilter(choice->second));
    } catch (const Exception& error) {
        // A message that already names the file is rethrown as it is; any other is wrapped in one
        // that names it, so the error box always tells which file failed.
        if (error.Message.find(fileName.toStdString()) != std::string::npos) throw;
        throw Exception("Не удалось сохранить рисунок в файл «" + fileName.toStdString() +
                        "»: " + error.Message);
    }
}

void TGraphMenu::miCopyClipBrdClick() {
    Graph.CopyPicture();
}

void TGraphMenu::miFracPartClick() {
    // The default answer is the stored length plus one, for example 3 when FracPartLen() returns
    // 2.
    const QString byDefault = QString::number(Graph.FracPartLen() + 1);
    // A cancelled box answers with the default.
    const QString answer = Dialogs
                               .InputBox(QString::fromUtf8(FracPartCaption),
                                         QString::fromUtf8(FracPartPrompt), byDefault)
                               .value_or(byDefault);
    // When FracPartFromAnswer gives no value, the length stays as it was.
    if (const auto decimals = FracPartFromAnswer(answer))
        Graph.SetFracPartLen(static_cast<uint8_t>(*decimals));
}

void TGraphMenu::miAreaClick() {
    // The item's check mark follows the graph, not the click.
    struct TRefresh {
        TGraphMenu& Menu;
        ~TRefresh() { Menu.RefreshAreaItem(); }
    } refresh{*this};
    const QString caption = QString::fromUtf8(AreaCaption);
    // The same item clears a shaded area and empties the status sentence.
    if (Graph.Area()) {
        Graph.SetArea(std::nullopt);
        if (StatusLine) StatusLine->ShowLongHint(QString());
        return;
    }
    // Without SetAreaLinks the index is -1, so the user is asked to select a function.
    const int index = Selection ? Selection->SelectedIndex() : -1;
    // The index is also checked against the series' end, so a selection past it is refused as
    // well.
    if (index < 0 || index >= Graph.Series().Count()) {
        Dialogs.Inform(Owner(), caption,
                       QStringLiteral("Выберите в списке функций обычную функцию y = f(x): "
                                      "площадь закрашивается под её графиком."));
        return;
    }
    const TFunction& F = Graph.Series().GetItem(index);
    // Three more refusals follow: a parametric curve, a formula that drops typed characters, and
    // an empty prepared formula. Each one informs the user and leaves the area untouched.
    if (F.Parametric()) {
        Dialogs.Inform(Owner(), caption,
                       QStringLiteral("Выбрана параметрическая кривая. Площадь считается только "
                                      "для обычной функции y = f(x)."));
        return;
    }
    if (F.DropsTypedCharacters()) {
        Dialogs.Inform(Owner(), caption,
                       QString::fromStdString(DroppedCharacterMessage(F.Formula())));
        return;
    }
    if (F.Prepared().empty()) {
        Dialogs.Inform(Owner(), caption, QStringLiteral("У выбранной функции нет формулы."));
        return;
    }
    const TViewRect& view = Graph.View();
    // The proposed ends come from the visible x range, written using the size of one pixel and the
    // current decimal separator; cancelling leaves the graph as it was.
    const auto answer = Dialogs.InputBox(
        caption, QString::fromUtf8(AreaPrompt),
        AreaBoundsText(view.XMin, view.XMax, Graph.UnitsPerPixelX(), DecimalSeparator()));
    if (!answer) return;
    const auto [a, b] = AreaBoundsFromAnswer(*answer);
    // Only the request is stored; the graph computes the integral. ShowAreaStatus shows the result
    // or a pending sentence now, and again when AreaIntegralReady arrives.
    Graph.SetArea(TAreaRequest{index, a, b});
    ShowAreaStatus();
}

void TGraphMenu::ShowAreaStatus() {
    const std::optional<TAreaRequest> area = Graph.Area();
    // Nothing is written without a status line or a shaded area.
    if (!StatusLine || !area) return;
    const char separator = DecimalSeparator();
    StatusLine->ShowLongHint(QString::fromStdString(
        Graph.AreaIntegral() ? AreaStatusText(area->A, area->B, *Graph.AreaIntegral(), separator)
                             : AreaPendingStatusText(area->A, area->B, separator)));
}
