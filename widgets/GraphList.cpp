/*
 * Keeps a list box in step with the series of one graph. SetGraph binds the graph, and
 * RebuildItems refills the lines through Fill. RebuildItems guards against being called again from
 * its own signals, and it restores the scroll position and selection when the number of lines is
 * unchanged. Each line holds a packed colour-and-visibility value that DrawItem paints as a check
 * box, a swatch and the text. A click on the hit square, or Space, flips the visible bit in both
 * the line and the series object and repaints the graph. A tooltip rebuilds a line's formula to
 * tell why it fails.
 */
#include "widgets/GraphList.h"

#include "graph/FormulaFaults.h"
#include "graph/Graph.h"
#include "graph/model/Series.h"
#include "widgets/ErrorBox.h"

#include <QKeyEvent>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QToolTip>

QString ItemDisplayText(const std::string& Text) {
    // A character takes at most four bytes; converting only the head keeps long formulas cheap.
    constexpr size_t headBytes = 4 * MaxItemTextLength + 4;
    // Short texts are converted whole. A longer one is first cut to headBytes bytes, which still
    // hold at least MaxItemTextLength characters, so the final left cut gives the same text.
    if (Text.size() <= headBytes) return QString::fromStdString(Text).left(MaxItemTextLength);
    return QString::fromUtf8(Text.data(), static_cast<qsizetype>(headBytes))
        .left(MaxItemTextLength);
}

TGraphList::TGraphList(QWidget* Parent, IErrorSink& Errors)
    : TCustomListBox2(Parent), Errors(Errors) {}

TGraphList::~TGraphList() {
    // Only a binding that still names this list is cleared, so a graph already taken over by
    // another list keeps that list.
    if (FGraph && FGraph->GraphList() == this) FGraph->SetGraphList(nullptr);
}

void TGraphList::SetGraph(TGraph* G) {
    if (G == FGraph.data()) return;
    // Unbinding the old graph first stops it from reporting to this list after the switch.
    if (FGraph && FGraph->GraphList() == this) FGraph->SetGraphList(nullptr);
    FGraph = G;
    TGraphListBinding* previous = nullptr;
    if (G) {
        // This is read before rebinding, because after SetGraphList the graph no longer names its
        // former list.
        previous = G->GraphList();
        G->SetGraphList(this);
    }
    // The list that held the graph sees it bound elsewhere and lets it go, so no list keeps a
    // graph that would not tell it of its destruction.
    if (previous && previous != this) previous->RebuildItems();
    RebuildItems();
}

void TGraphList::SetCheckBoxes(bool Value) {
    FCheckBoxes = Value;
    update();
}

void TGraphList::SetColorCheck(TCanvasColor Value) {
    FColorCheck = Value;
    update();
}

void TGraphList::SetColorCheckBorder(TCanvasColor Value) {
    FColorCheckBorder = Value;
    update();
}

void TGraphList::Fill() {
    TListBoxStrings& items = Items();
    items.BeginUpdate();
    try {
        items.Clear();
        if (FGraph) {
            // A graph now bound to another list is dropped here rather than shown; this is how a
            // list whose graph was taken over empties itself.
            if (FGraph->GraphList() == this) {
                const TSeries& series = FGraph->Series();
                for (int i = 0; i < series.Count(); ++i) {
                    const TFunction& f = series.GetItem(i);
                    // Line i stands for series item i, and ToggleCheck and ItemFault rely on that
                    // match. Parametric curves show their caption, others their formula.
                    const int index =
                        items.Add(ItemDisplayText(f.Parametric() ? f.Caption() : f.Formula()));
                    items.SetValue(index, ItemValueOf(f.Color(), f.Visible()));
                }
            } else {
                FGraph = nullptr;
            }
        }
    } catch (...) {
        // EndUpdate must run on failure too; otherwise the update count stays raised and every
        // later ItemsChanged returns early.
        items.EndUpdate();
        throw;
    }
    items.EndUpdate();
}

void TGraphList::RebuildItems() {
    // A rebuild requested from a Changed or ItemClick handler while one is running only flags
    // another pass, so Fill never runs inside itself.
    if (FRebuilding) {
        FRebuildAgain = true;
        return;
    }
    FRebuilding = true;
    try {
        do {
            FRebuildAgain = false;
            // Count, selection and top index are read before Fill, because Clear resets the
            // selection to -1.
            const int count = Items().Count();
            const int index = ItemIndex();
            const int top = TopIndex();
            Fill();
            emit Changed();
            if (Items().Count() == count) {
                // The top index goes back first; SetItemIndex then scrolls only if the restored
                // view no longer shows the selected line.
                SetTopIndex(top);
                SetItemIndex(index);
                emit ItemClick();
            }
        } while (FRebuildAgain);
    } catch (...) {
        // Every failure ends here, so FRebuilding is always cleared below and later rebuilds still
        // run.
        ReportCurrentException(Errors);
    }
    FRebuilding = false;
}

void TGraphList::GraphDestroyed(TGraph& G) {
    // A destroyed graph other than the bound one is ignored.
    if (FGraph.data() != &G) return;
    FGraph = nullptr;
    // The lines are cleared directly, without RebuildItems, so no Changed or ItemClick signal is
    // emitted here.
    Items().Clear();
}

QString TGraphList::ItemFault(int Index) const {
    // With no graph or an index out of range the result is empty, which the tooltip code treats as
    // no tip.
    if (!FGraph || Index < 0 || Index >= FGraph->Series().Count()) return {};
    // The fault is built now with the graph's two parsers and nothing is cached, so the text
    // follows the formula as it currently stands.
    const std::optional<TFormulaFault> fault = SetObjectFormulas(
        FGraph->Series().GetItem(Index), Index, FGraph->Parser(), FGraph->ParserY());
    return fault ? QString::fromStdString(FaultText(*fault)) : QString();
}

bool TGraphList::event(QEvent* Event) {
    if (Event->type() != QEvent::ToolTip) return TCustomListBox2::event(Event);
    auto* help = static_cast<QHelpEvent*>(Event);
    // The help position is moved into the client coordinates that ItemAtPos and ItemRect use.
    const QPoint pos = help->pos() - ClientOrigin();
    const int index = ItemAtPos(pos, true);
    QString text;
    // Guarded passes a failure to the error sink; text then stays empty and no tip shows.
    Guarded(Errors, [&] { text = ItemFault(index); });
    if (text.isEmpty()) {
        // Hiding here clears any tip still showing from another line.
        QToolTip::hideText();
        Event->ignore();
        return true;
    }
    const TRect r = ItemRect(index);
    // Given this rectangle, moved back into widget coordinates, Qt hides the tip once the mouse
    // leaves that line.
    QToolTip::showText(help->globalPos(), text, this,
                       QRect(r.Left, r.Top, r.Width(), r.Height()).translated(ClientOrigin()));
    return true;
}

void TGraphList::DrawItem(TCanvas& Canvas, int Index, const TRect& R, bool) {
    Canvas.FillRect(R);
    // R is the inner rectangle from DrawListItem, whose brush is already the selection colour on a
    // selected line. That brush is kept so it can be restored after the check box and the swatch.
    const TCanvasColor background = Canvas.BrushColor();
    const uint32_t value = Items().Value(Index);
    const TItemParts parts = ItemParts(R, ItemHeight(), FCheckBoxes);
    if (FCheckBoxes) {
        DrawCheckBox(Canvas, parts.CheckBox, Index);
        Canvas.SetBrushColor(background);
    }
    Canvas.SetPenStyle(psSolid);
    Canvas.SetPenMode(pmCopy);
    Canvas.SetPenColor(clBlack);
    Canvas.SetBrushStyle(bsSolid);
    // Only the low 24 bits of the stored colour reach the brush.
    Canvas.SetBrushColor(ItemColor(value) & 0xFFFFFF);
    Canvas.Rectangle(parts.Swatch);
    Canvas.SetBrushColor(background);

    const QString text = Items().Get(Index);
    if (!text.isEmpty()) {
        // The text sits on the bottom edge of its part.
        const int y = parts.Text.Bottom - Canvas.TextHeight(text);
        Canvas.TextRect(parts.Text, parts.Text.Left, y, text);
    } else {
        // An empty text shows as silver dashes centred in height, and the font is put back
        // afterwards.
        const TFont font = Canvas.Font();
        TFont silver = font;
        silver.Color = clSilver;
        Canvas.SetFont(silver);
        const QString dashes = QStringLiteral("----");
        const int y = parts.Text.Top + (parts.Text.Height() - Canvas.TextHeight(dashes)) / 2;
        Canvas.TextRect(parts.Text, parts.Text.Left, y, dashes);
        Canvas.SetFont(font);
    }
}

void TGraphList::DrawCheckBox(TCanvas& Canvas, const TRect& Box, int Index) {
    Canvas.SetPenStyle(psSolid);
    Canvas.SetPenMode(pmCopy);
    Canvas.SetBrushStyle(bsSolid);
    Canvas.SetBrushColor(clWhite);
    // The box is filled white whatever the selection colour, and the mark is drawn only when the
    // visible bit is set.
    Canvas.FillRect(Box);
    Canvas.SetPenColor(FColorCheck);
    if (ItemVisible(Items().Value(Index)))
        for (const TSegment& s : CheckMarkSegments(Box.Left, Box.Top)) {
            Canvas.MoveTo(s.X0, s.Y0);
            Canvas.LineTo(s.X1, s.Y1);
        }
    Canvas.SetPenColor(FColorCheckBorder);
    // A clear brush makes Rectangle draw only the frame over the mark; the solid style is restored
    // for the swatch drawn next.
    Canvas.SetBrushStyle(bsClear);
    Canvas.Rectangle(Box);
    Canvas.SetBrushStyle(bsSolid);
}

void TGraphList::ToggleCheck(int Index) {
    // Only the visible bit flips; the colour bits stay.
    const uint32_t value = Items().Value(Index) ^ ivVisible;
    Items().SetValue(Index, value);
    if (FGraph) {
        // Index is also a series index because Fill adds lines in series order.
        FGraph->Series().GetItem(Index).SetVisible(ItemVisible(value));
        FGraph->Paint();
    }
    emit Changed();
    update();
}

void TGraphList::mousePressEvent(QMouseEvent* Event) {
    Guarded(Errors, [&] {
        // Non-left presses, and lists without check boxes, go straight to the base class, which
        // still focuses and selects.
        if (Event->button() != Qt::LeftButton || !FCheckBoxes) return;
        const QPoint pos = Event->position().toPoint() - ClientOrigin();
        const int index = ItemAtPos(pos, true);
        if (index < 0) return;
        // The toggle happens before the base class selects the line, so one click both toggles and
        // selects.
        if (HitSquare(ItemRect(index)).Contains(pos.x(), pos.y())) ToggleCheck(index);
    });
    // The base handler runs even when the toggle failed, so the press still focuses and selects.
    TCustomListBox2::mousePressEvent(Event);
}

void TGraphList::keyPressEvent(QKeyEvent* Event) {
    // Space with modifiers, or with no selected line, goes to the base class's navigation.
    if (Event->key() == Qt::Key_Space && Event->modifiers() == Qt::NoModifier && FCheckBoxes &&
        ItemIndex() >= 0) {
        Guarded(Errors, [&] { ToggleCheck(ItemIndex()); });
        return;
    }
    TCustomListBox2::keyPressEvent(Event);
}
