/*
 * Implements an owner-drawn list box. TListBoxStrings edits the owner's item vector, keeps the
 * selected index on the same item, and reports each edit through ItemsChanged, which waits while a
 * BeginUpdate bracket is open. TCustomListBox2 holds the top index and the selection and derives
 * every position from a TListGeometry built from its current size. It moves a vertical scroll bar
 * in step with the top index, blocking the bar's signals to avoid feedback. Painting draws each
 * shown item through DrawListItem, which frames it and lets the virtual DrawItem fill the inside;
 * mouse and keys select through SelectByUser.
 */
#include "widgets/ListBox2.h"

#include "platform/core/Exception.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QWheelEvent>
#include <algorithm>
#include <string>
#include <utility>

// ---- TListBoxStrings

void TListBoxStrings::CheckIndex(int Index) const {
    // Every index-based access throws an Exception for an index out of range, including any index
    // on an empty list.
    if (Index < 0 || Index >= Count())
        throw Exception("Индекс списка вне границ (" + std::to_string(Index) + ")");
}

int TListBoxStrings::Count() const {
    return static_cast<int>(Owner.FItems.size());
}

QString TListBoxStrings::Get(int Index) const {
    CheckIndex(Index);
    return Owner.FItems[static_cast<size_t>(Index)].Text;
}

void TListBoxStrings::Set(int Index, const QString& Text) {
    CheckIndex(Index);
    Owner.FItems[static_cast<size_t>(Index)].Text = Text;
    // Each edit calls ItemsChanged, which refreshes the scroll bar and repaints unless an update
    // bracket is open.
    Owner.ItemsChanged();
}

uint32_t TListBoxStrings::Value(int Index) const {
    CheckIndex(Index);
    return Owner.FItems[static_cast<size_t>(Index)].Value;
}

void TListBoxStrings::SetValue(int Index, uint32_t Value) {
    CheckIndex(Index);
    Owner.FItems[static_cast<size_t>(Index)].Value = Value;
    Owner.ItemsChanged();
}

int TListBoxStrings::Add(const QString& Text) {
    // Index Count is the one position past the last item that Insert accepts.
    Insert(Count(), Text);
    return Count() - 1;
}

void TListBoxStrings::Insert(int Index, const QString& Text) {
    if (Index != Count()) CheckIndex(Index);
    Owner.FItems.insert(Owner.FItems.begin() + Index, TCustomListBox2::TItem{Text, 0});
    // The selection follows its item: inserting at 1 while item 3 is selected moves the selection
    // to 4.
    if (Owner.FItemIndex >= Index) ++Owner.FItemIndex;
    Owner.ItemsChanged();
}

void TListBoxStrings::Delete(int Index) {
    CheckIndex(Index);
    Owner.FItems.erase(Owner.FItems.begin() + Index);
    // Deleting the selected item clears the selection; deleting one above it moves the selection
    // up by one.
    if (Owner.FItemIndex == Index)
        Owner.FItemIndex = -1;
    else if (Owner.FItemIndex > Index)
        --Owner.FItemIndex;
    Owner.ItemsChanged();
}

void TListBoxStrings::Clear() {
    Owner.FItems.clear();
    Owner.FItemIndex = -1;
    Owner.ItemsChanged();
}

void TListBoxStrings::Exchange(int Index1, int Index2) {
    CheckIndex(Index1);
    CheckIndex(Index2);
    std::swap(Owner.FItems[static_cast<size_t>(Index1)], Owner.FItems[static_cast<size_t>(Index2)]);
    // The selection follows the swapped item to its new index.
    if (Owner.FItemIndex == Index1)
        Owner.FItemIndex = Index2;
    else if (Owner.FItemIndex == Index2)
        Owner.FItemIndex = Index1;
    Owner.ItemsChanged();
}

void TListBoxStrings::Move(int From, int To) {
    if (From == To) return;
    CheckIndex(From);
    CheckIndex(To);
    const bool selected = Owner.FItemIndex == From;
    TCustomListBox2::TItem item = std::move(Owner.FItems[static_cast<size_t>(From)]);
    // Delete removes the moved-from slot and shifts the selection, and the insert below shifts it
    // back when it is at or after To. For example, with From 1, To 3 and selection 4, Delete makes
    // it 3 and the insert at 3 makes it 4 again.
    Delete(From);
    Owner.FItems.insert(Owner.FItems.begin() + To, std::move(item));
    if (selected)
        Owner.FItemIndex = To;
    else if (Owner.FItemIndex >= To)
        ++Owner.FItemIndex;
    Owner.ItemsChanged();
}

int TListBoxStrings::IndexOf(const QString& Text) const {
    for (int i = 0; i < Count(); ++i)
        if (Owner.FItems[static_cast<size_t>(i)].Text == Text) return i;
    return -1;
}

void TListBoxStrings::BeginUpdate() {
    ++Owner.FUpdateCount;
}

void TListBoxStrings::EndUpdate() {
    // Nested brackets refresh once, when the outermost one closes; an EndUpdate with no open
    // bracket does nothing.
    if (Owner.FUpdateCount > 0 && --Owner.FUpdateCount == 0) Owner.ItemsChanged();
}

// ---- TCustomListBox2

TCustomListBox2::TCustomListBox2(QWidget* Parent)
    : QWidget(Parent), FScrollBar(new QScrollBar(Qt::Vertical, this)) {
    // paintEvent fills the whole widget, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    FScrollBar->hide();
    FScrollBar->setSingleStep(1);
    // Dragging the scroll bar scrolls the list; SetTopIndex blocks the bar's signals when it moves
    // the bar back, so this does not loop.
    connect(FScrollBar, &QScrollBar::valueChanged, this, [this](int Value) { SetTopIndex(Value); });
    resize(121, 97);
}

TCustomListBox2::~TCustomListBox2() = default;

void TCustomListBox2::SetItemHeight(int Value) {
    // Zero or negative heights are ignored.
    if (Value <= 0 || Value == FItemHeight) return;
    FItemHeight = Value;
    UpdateScrollBar();
    update();
}

void TCustomListBox2::SetColor(TCanvasColor Value) {
    FColor = Value;
    update();
}

void TCustomListBox2::SetColorSel(TCanvasColor Value) {
    FColorSel = Value;
    update();
}

void TCustomListBox2::SetColorSelFont(TCanvasColor Value) {
    FColorSelFont = Value;
    update();
}

void TCustomListBox2::SetColorBorder(TCanvasColor Value) {
    FColorBorder = Value;
    update();
}

void TCustomListBox2::SetColorBorder2(TCanvasColor Value) {
    FColorBorder2 = Value;
    update();
}

void TCustomListBox2::SetListFont(const TFont& Value) {
    FFont = Value;
    update();
}

void TCustomListBox2::SetItemIndex(int Index) {
    // Any index out of range means no selection.
    if (Index < 0 || Index >= Items().Count()) Index = -1;
    if (Index != FItemIndex) {
        FItemIndex = Index;
        update();
    }
    // The list scrolls only as far as needed to show the selected item.
    if (Index >= 0) SetTopIndex(Geometry().TopIndexShowing(Index));
}

void TCustomListBox2::SetTopIndex(int Index) {
    TListGeometry g = Geometry();
    // The clamp keeps the last page full: 12 items and a page of 5 allow tops 0 to 7.
    Index = std::clamp(Index, 0, g.MaxTopIndex());
    if (Index == FTopIndex) return;
    FTopIndex = Index;
    // Signals are blocked so that setting the bar does not call back into SetTopIndex.
    const QSignalBlocker blocker(FScrollBar);
    FScrollBar->setValue(Index);
    update();
}

bool TCustomListBox2::ScrollBarShown() const {
    return !FScrollBar->isHidden();
}

int TCustomListBox2::ClientWidth() const {
    // This takes off two border pixels on each side, and the scroll bar's width when the bar is
    // shown.
    const int w = width() - 4 - (ScrollBarShown() ? FScrollBar->sizeHint().width() : 0);
    return std::max(0, w);
}

int TCustomListBox2::ClientHeight() const {
    return std::max(0, height() - 4);
}

TListGeometry TCustomListBox2::Geometry() const {
    TListGeometry g;
    g.ClientWidth = ClientWidth();
    g.ClientHeight = ClientHeight();
    g.ItemHeight = FItemHeight;
    g.TopIndex = FTopIndex;
    g.Count = Items().Count();
    return g;
}

int TCustomListBox2::ItemAtPos(QPoint Pos, bool Exact) const {
    return Geometry().ItemAtPos(Pos.x(), Pos.y(), Exact);
}

TRect TCustomListBox2::ItemRect(int Index) const {
    return Geometry().ItemRect(Index);
}

void TCustomListBox2::ItemsChanged() {
    // Inside an update bracket the refresh waits for EndUpdate.
    if (FUpdateCount > 0) return;
    UpdateScrollBar();
    update();
}

void TCustomListBox2::UpdateScrollBar() {
    const int barWidth = FScrollBar->sizeHint().width();
    const int clientHeight = ClientHeight();
    // The product is computed in long long so that many items times the item height cannot
    // overflow int.
    const bool needed = static_cast<long long>(Items().Count()) * FItemHeight > clientHeight;
    FScrollBar->setVisible(needed);
    if (needed) FScrollBar->setGeometry(width() - 2 - barWidth, 2, barWidth, clientHeight);
    // The geometry is read after the bar's visibility has changed, because ClientWidth depends on
    // it.
    const TListGeometry g = Geometry();
    {
        const QSignalBlocker blocker(FScrollBar);
        FScrollBar->setRange(0, g.MaxTopIndex());
        FScrollBar->setPageStep(g.PageSize());
    }
    // After items are removed the old top may lie beyond the new maximum, so it is pulled back
    // before the bar shows it.
    FTopIndex = std::clamp(FTopIndex, 0, g.MaxTopIndex());
    const QSignalBlocker blocker(FScrollBar);
    FScrollBar->setValue(FTopIndex);
}

void TCustomListBox2::DrawItem(TCanvas& Canvas, int Index, const TRect& R, bool) {
    Canvas.FillRect(R);
    const QString text = Items().Get(Index);
    const int y = R.Top + (R.Height() - Canvas.TextHeight(text)) / 2;
    Canvas.TextRect(R, R.Left + 2, y, text);
}

void TCustomListBox2::DrawListItem(TCanvas& Canvas, int Index, const TRect& Item) {
    Canvas.SetFont(FFont);
    Canvas.SetBrushColor(FColor);
    // The whole item rectangle is framed in the list colour with a clear brush, around the inner
    // rectangle that DrawItem gets.
    Canvas.SetBrushStyle(bsClear);
    Canvas.SetPenStyle(psSolid);
    Canvas.SetPenMode(pmCopy);
    Canvas.SetPenColor(FColor);
    Canvas.Rectangle(Item);
    Canvas.SetBrushStyle(bsSolid);
    const bool selected = Index >= 0 && Index == FItemIndex;
    // A selected item gets the selection brush and font colour, which DrawItem inherits through
    // the canvas.
    if (selected) {
        Canvas.SetBrushColor(FColorSel);
        TFont font = FFont;
        font.Color = FColorSelFont;
        Canvas.SetFont(font);
    }
    const TRect inner = ItemInnerRect(Item);
    if (Index < 0)
        Canvas.FillRect(inner);
    else
        DrawItem(Canvas, Index, inner, selected);
    // The dotted focus frame shows only on the selected item, and only while the list has the
    // focus.
    if (selected && hasFocus()) DrawFocusRect(Canvas, inner);
}

void TCustomListBox2::DrawFocusRect(TCanvas& Canvas, const TRect& R) {
    // Every other pixel of the frame inverted, on the grid of the window's origin.
    Canvas.SetPenStyle(psSolid);
    // pmNot inverts, so drawing the same pixel twice would cancel it; the loops below reach each
    // frame pixel once.
    Canvas.SetPenMode(pmNot);
    auto invert = [&](int x, int y) {
        // Only pixels with an even x + y are inverted, which gives the dotted pattern.
        if ((x + y) % 2 != 0) return;
        Canvas.MoveTo(x, y);
        Canvas.LineTo(x + 1, y);
    };
    for (int x = R.Left; x < R.Right; ++x) {
        invert(x, R.Top);
        // These checks stop a rectangle one pixel high or wide from inverting the same row or
        // column twice.
        if (R.Bottom - 1 > R.Top) invert(x, R.Bottom - 1);
    }
    for (int y = R.Top + 1; y < R.Bottom - 1; ++y) {
        invert(R.Left, y);
        if (R.Right - 1 > R.Left) invert(R.Right - 1, y);
    }
    Canvas.SetPenMode(pmCopy);
}

void TCustomListBox2::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    TCanvas canvas(painter, width(), height());
    const QPoint origin = ClientOrigin();
    const TListGeometry g = Geometry();
    const TRect client =
        MakeRect(origin.x(), origin.y(), origin.x() + g.ClientWidth, origin.y() + g.ClientHeight);
    // Items are clipped to the client area so a partly shown last item does not paint over the
    // border or the scroll bar.
    canvas.SetClipRect(client);
    canvas.SetBrushColor(FColor);
    canvas.FillRect(client);
    for (int i = FTopIndex; i < g.Count; ++i) {
        TRect r = g.ItemRect(i);
        // Drawing stops at the first item that starts below the client area; an item that is only
        // partly shown is still drawn.
        if (r.Top >= g.ClientHeight) break;
        r = MakeRect(r.Left + origin.x(), r.Top + origin.y(), r.Right + origin.x(),
                     r.Bottom + origin.y());
        DrawListItem(canvas, i, r);
    }
    canvas.ClearClipRect();
    canvas.SetPenStyle(psSolid);
    canvas.SetPenMode(pmCopy);
    canvas.SetBrushStyle(bsClear);
    canvas.SetPenColor(FColorBorder2);
    // The borders are drawn after the clip is cleared: the outer ring in FColorBorder2, the inner
    // one in FColorBorder.
    canvas.Rectangle(MakeRect(0, 0, width(), height()));
    canvas.SetPenColor(FColorBorder);
    canvas.Rectangle(MakeRect(1, 1, width() - 1, height() - 1));
    canvas.SetBrushStyle(bsSolid);
}

void TCustomListBox2::resizeEvent(QResizeEvent*) {
    // A resize changes whether the bar is needed and how many items fit.
    UpdateScrollBar();
}

void TCustomListBox2::SelectByUser(int Index) {
    if (Index < 0 || Index >= Items().Count()) return;
    const int old = FItemIndex;
    SetItemIndex(Index);
    // ItemClick is emitted only on a real change, so choosing the selected item again emits
    // nothing.
    if (FItemIndex != old) emit ItemClick();
}

void TCustomListBox2::mousePressEvent(QMouseEvent* Event) {
    // Any button takes the focus, but only the left one selects.
    setFocus(Qt::MouseFocusReason);
    if (Event->button() != Qt::LeftButton) return;
    SelectByUser(ItemAtPos(Event->position().toPoint() - ClientOrigin(), true));
}

void TCustomListBox2::mouseDoubleClickEvent(QMouseEvent* Event) {
    if (Event->button() != Qt::LeftButton) return;
    const int index = ItemAtPos(Event->position().toPoint() - ClientOrigin(), true);
    SelectByUser(index);
    // DblClick is emitted only when the pointer is on an item.
    if (index >= 0) emit DblClick();
}

void TCustomListBox2::mouseMoveEvent(QMouseEvent* Event) {
    if (!(Event->buttons() & Qt::LeftButton)) return;
    const TListGeometry g = Geometry();
    const QPoint pos = Event->position().toPoint() - ClientOrigin();
    // The point is clamped into the client area, so dragging past an edge selects the edge item
    // instead of nothing.
    const int y = std::clamp(pos.y(), 0, std::max(0, g.ClientHeight - 1));
    const int index = g.ItemAtPos(std::clamp(pos.x(), 0, std::max(0, g.ClientWidth - 1)), y, true);
    if (index >= 0) SelectByUser(index);
}

void TCustomListBox2::keyPressEvent(QKeyEvent* Event) {
    const int count = Items().Count();
    const int page = Geometry().PageSize();
    int index = FItemIndex;
    switch (Event->key()) {
    case Qt::Key_Up:
        index = index < 0 ? 0 : index - 1;
        break;
    case Qt::Key_Down:
        // With no selection, both arrow keys start at the first item.
        index = index < 0 ? 0 : index + 1;
        break;
    case Qt::Key_PageUp:
        // Page keys move by a page less one, and at least one: with a page of 5, PageDown from 2
        // goes to 6.
        index = std::max(0, index - (page - 1 > 0 ? page - 1 : 1));
        break;
    case Qt::Key_PageDown:
        index = std::max(0, index) + (page - 1 > 0 ? page - 1 : 1);
        break;
    case Qt::Key_Home:
        index = 0;
        break;
    case Qt::Key_End:
        index = count - 1;
        break;
    default:
        QWidget::keyPressEvent(Event);
        return;
    }
    // On an empty list no key selects anything; otherwise the new index is clamped to the last
    // item.
    if (count > 0) SelectByUser(std::clamp(index, 0, count - 1));
}

void TCustomListBox2::wheelEvent(QWheelEvent* Event) {
    // A wheel notch is 120 units and scrolls three items; smaller deltas give 0 steps and are
    // dropped.
    const int steps = Event->angleDelta().y() / 120;
    // Turning the wheel forward (positive y) lowers the top index, scrolling toward the first
    // item.
    if (steps != 0) SetTopIndex(FTopIndex - 3 * steps);
    Event->accept();
}

void TCustomListBox2::focusInEvent(QFocusEvent*) {
    // The repaint makes the focus frame appear and disappear.
    update();
}

void TCustomListBox2::focusOutEvent(QFocusEvent*) {
    update();
}
