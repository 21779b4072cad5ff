/*
 * Builds the function-list tool window: a TGraphList bound to the graph's series, an edit row with
 * a colour swatch, and two button panels, stacked in one column. The list's item click, the
 * buttons and Enter in the edit box each run their handler inside Guarded, so an error goes to the
 * error sink instead of out of the Qt event. GListClick is the one path that copies the selected
 * object's text and colour into the edit box and swatch and emits FunctionShown; adding and
 * deleting both end by calling it. The swatch is a plain widget whose painting and presses come
 * through this window's event filter, which paints the cached FFuncColorValue rather than reading
 * the series.
 */
#include "app/GListForm.h"

#include "app/Dialogs.h"
#include "graph/Graph.h"
#include "graph/model/Series.h"
#include "platform/qt/Canvas.h"
#include "widgets/ErrorBox.h"
#include "widgets/GraphList.h"
#include "widgets/HintText.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A panel of the window's colour, Height pixels high.
QWidget* MakePanel(QWidget* Parent, const char* Name, int Height) {
    auto* panel = new QWidget(Parent);
    panel->setObjectName(QLatin1String(Name));
    panel->setFixedHeight(Height);
    // Without auto-fill the palette's Window colour would not be painted, and the panel would not
    // show clFormBg.
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, QColor::fromRgb(CanvasRgb(clFormBg)));
    panel->setPalette(palette);
    return panel;
}

QToolButton* MakeButton(QWidget* Panel, const char* Name, const QString& Caption,
                        const QString& Hint, QRect Place) {
    auto* button = new QToolButton(Panel);
    button->setObjectName(QLatin1String(Name));
    button->setText(Caption);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setAutoRaise(true);
    button->setFont(TFont{QStringLiteral("Verdana"), 11}.QtFont());
    // The geometry is absolute within Panel, since the two button panels get no layout.
    button->setGeometry(Place);
    ApplyHint(*button, Hint);
    return button;
}

} // namespace

TGListForm::TGListForm(QWidget* Owner, TGraph& Graph, IErrorSink& Errors, IDialogs& Dialogs)
    : TToolWindow(Owner), Graph(Graph), Errors(Errors), Dialogs(Dialogs) {
    setObjectName(QStringLiteral("GListForm"));
    setWindowTitle(QStringLiteral("Список функций"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor::fromRgb(CanvasRgb(clFormBg)));
    setPalette(palette);

    // The list gets the error sink for its own failures; its graph is bound only at the end of the
    // constructor, once every control exists.
    FGList = new TGraphList(this, Errors);
    FGList->setObjectName(QStringLiteral("GList"));
    FGList->SetColor(clWhite);
    FGList->SetColorSel(clSilver);
    FGList->SetColorSelFont(clWindowText);
    FGList->SetColorBorder(clGray);
    FGList->SetColorBorder2(clFormBg);
    FGList->SetListFont(TFont{QStringLiteral("Verdana"), 13, clWindowText});
    FGList->SetCheckBoxes(true);
    FGList->SetItemHeight(17);

    QWidget* panelBottom = MakePanel(this, "PanelBottom", 25);
    FFuncEdit = new QLineEdit(panelBottom);
    FFuncEdit->setObjectName(QStringLiteral("FuncEdit"));
    // QLineEdit's default limit is 32767 characters; raising it keeps long formulas from being cut
    // on entry.
    FFuncEdit->setMaxLength(1 << 30);
    FFuncEdit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    FFuncEdit->setFont(TFont{QStringLiteral("Verdana"), 13}.QtFont());
    FFuncEdit->setText(QStringLiteral("|"));
    ApplyHint(*FFuncEdit, QStringLiteral("|Введите функцию, нажмите Enter"));
    auto* spacer = new QWidget(panelBottom);
    spacer->setObjectName(QStringLiteral("ShpBottomVert2"));
    spacer->setFixedWidth(1);
    FFuncColor = new QWidget(panelBottom);
    FFuncColor->setObjectName(QStringLiteral("FuncColor"));
    FFuncColor->setFixedWidth(24);
    // The swatch's paint fills its whole rectangle, so Qt need not clear it first.
    FFuncColor->setAttribute(Qt::WA_OpaquePaintEvent);
    // Routes the swatch's paint and mouse events to eventFilter below.
    FFuncColor->installEventFilter(this);
    ApplyHint(*FFuncColor, QStringLiteral("Цвет|Цвет, которым отображается график функции"));
    auto* bottomRow = new QHBoxLayout(panelBottom);
    bottomRow->setContentsMargins(0, 0, 0, 0);
    bottomRow->setSpacing(0);
    bottomRow->addWidget(FFuncEdit, 1);
    bottomRow->addWidget(spacer);
    bottomRow->addWidget(FFuncColor);

    QWidget* panelBottom2 = MakePanel(this, "PanelBottom2", 25);
    FAddFunc = MakeButton(panelBottom2, "AddFunc", QStringLiteral("Добавить"),
                          QStringLiteral("Добавить|Добавить новую функцию"), QRect(8, 4, 65, 17));
    FDelFunc =
        MakeButton(panelBottom2, "DelFunc", QStringLiteral("Удалить"),
                   QStringLiteral("Удалить|Удалить выделенную функцию"), QRect(80, 4, 65, 17));
    QWidget* panelBottom3 = MakePanel(this, "PanelBottom3", 23);
    FAddParamFunc = MakeButton(panelBottom3, "AddParamFunc", QStringLiteral("Добавить п. функцию"),
                               QStringLiteral("Добавить|Добавить параметрическую функцию"),
                               QRect(8, 2, 137, 17));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(FGList, 1);
    column->addWidget(panelBottom);
    column->addWidget(panelBottom2);
    column->addWidget(panelBottom3);

    // The design outer rectangle; the window's placement takes the frame off and keeps it at
    // least 161 wide outside.
    resize(162, 270);
    move(637, 182);

    connect(FGList, &TCustomListBox2::ItemClick, this, [this] { GListClick(); });
    connect(FAddFunc, &QToolButton::clicked, this, [this] { AddFuncClick(false); });
    connect(FAddParamFunc, &QToolButton::clicked, this, [this] { AddFuncClick(true); });
    connect(FDelFunc, &QToolButton::clicked, this, [this] { DelFuncClick(); });
    connect(FFuncEdit, &QLineEdit::returnPressed, this, [this] { FuncEditKeyPress(); });

    // A failure while binding is reported through the sink instead of escaping the constructor.
    Guarded(Errors, [&] { FGList->SetGraph(&Graph); });
}

TGListForm::~TGListForm() = default;

int TGListForm::SelectedIndex() const {
    return FGList->ItemIndex();
}

void TGListForm::SelectIndex(int Index) {
    FGList->SetItemIndex(Index);
}

TColor TGListForm::NextColor() {
    return Colors.Next();
}

void TGListForm::GListClick() {
    Guarded(Errors, [&] {
        const int index = FGList->ItemIndex();
        // A negative index means no line is selected: the edit box and swatch keep what they show
        // and no signal is emitted.
        if (index < 0) return;
        // The edit box shows the object's whole text; the list's line may be cut short.
        const TFunction& f = Graph.Series().GetItem(index);
        const QString text = QString::fromStdString(f.Parametric() ? f.Caption() : f.Formula());
        const bool parametric = f.Parametric();
        // The swatch paints from this copy, so it must be set before the repaint is asked for.
        FFuncColorValue = f.Color();
        FFuncColor->update();
        // Setting the text only when it differs keeps the caret and selection when the same line
        // is clicked again.
        if (FFuncEdit->text() != text) FFuncEdit->setText(text);
        emit FunctionShown(parametric);
    });
}

void TGListForm::ShowNoFunction() {
    // Index -1 clears the list's selection.
    FGList->SetItemIndex(-1);
    FFuncEdit->clear();
    emit NothingShown();
}

void TGListForm::AddFuncClick(bool Parametric) {
    Guarded(Errors, [&] {
        TSeries& series = Graph.Series();
        {
            // The braces end the update before the list is read, so Count() below is taken once
            // the series has finished changing.
            TSeriesUpdate update(series);
            TFunction& f = series.Add();
            // Each call advances the sequence, so successive new objects get successive colours.
            f.SetColor(NextColor());
            if (Parametric) f.SetParametric(true);
        }
        // Selecting Count() - 1 picks the list's last line as the new object.
        FGList->SetItemIndex(FGList->Items().Count() - 1);
        GListClick();
        // The caret waits in the edit box for the new formula.
        FFuncEdit->setFocus(Qt::OtherFocusReason);
        FFuncEdit->selectAll();
    });
}

void TGListForm::DelFuncClick() {
    Guarded(Errors, [&] {
        const int index = FGList->ItemIndex();
        if (index < 0) return;
        Graph.Series().Delete(index);
        // The count is read after Delete, so the index is chosen within the shorter list;
        // GListClick then shows that line, returning early when the index is negative.
        FGList->SetItemIndex(SelectionAfterDelete(index, FGList->Items().Count()));
        GListClick();
    });
}

void TGListForm::FuncEditKeyPress() {
    Guarded(Errors, [&] {
        const std::string text = FFuncEdit->text().toStdString();
        TFunction& f = Graph.Series().GetItem(FGList->ItemIndex());
        // A parametric object's edit box shows its caption (as in GListClick), so Enter writes the
        // caption back; an ordinary one's text is its formula.
        if (f.Parametric())
            f.SetCaption(text);
        else
            f.SetFormula(0, text);
    });
}

void TGListForm::FuncColorMouseDown() {
    Guarded(Errors, [&] {
        // Without a selection no dialog opens.
        if (FGList->ItemIndex() < 0) return;
        const TColor current = Graph.Series().GetItem(FGList->ItemIndex()).Color();
        const std::optional<TColor> color = Dialogs.PickColor(*this, current);
        // An empty result means the dialog was closed without a choice; the colour stays as it
        // was.
        if (!color) return;
        Graph.Series().GetItem(FGList->ItemIndex()).SetColor(*color);
        // Both the series object and the swatch's copy take the colour, so the next paint matches
        // the object.
        FFuncColorValue = *color;
        FFuncColor->update();
    });
}

bool TGListForm::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == FFuncColor) {
        if (Event->type() == QEvent::Paint) {
            QPainter painter(FFuncColor);
            TCanvas canvas(painter, FFuncColor->width(), FFuncColor->height());
            canvas.SetPenColor(clGray);
            // Only the low 24 bits of the colour reach the brush.
            canvas.SetBrushColor(FFuncColorValue & 0xFFFFFF);
            canvas.Rectangle(MakeRect(0, 0, FFuncColor->width(), FFuncColor->height()));
            // Returning true ends the event here; the canvas has drawn the whole swatch.
            return true;
        }
        // Any button; the second press of a double click comes as a double click.
        if (Event->type() == QEvent::MouseButtonPress ||
            Event->type() == QEvent::MouseButtonDblClick) {
            FuncColorMouseDown();
            // The press is consumed so the swatch widget sees no mouse event of its own.
            return true;
        }
    }
    // Every other event, and any event of other widgets, goes to the base window's handling.
    return TToolWindow::eventFilter(Watched, Event);
}
