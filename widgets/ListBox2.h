// A flat owner-drawn list box: one column of items of a fixed height, each a text with a 32-bit
// value, a two-pixel frame in two colours and its own selection colours; drawn through TCanvas.
#pragma once

#include "platform/qt/Canvas.h"
#include "platform/qt/Font.h"
#include "widgets/GraphListGeometry.h"

#include <QPoint>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <vector>

class QScrollBar;
class TCustomListBox2;

// The text colour of the window's items (the classic scheme's black).
inline constexpr TCanvasColor clWindowText = 0x000000;

// The items of a TCustomListBox2: texts with one 32-bit value each. An index outside the items
// raises Exception "Индекс списка вне границ (N)".
class TListBoxStrings {
public:
    explicit TListBoxStrings(TCustomListBox2& Owner) : Owner(Owner) {}
    TListBoxStrings(const TListBoxStrings&) = delete;
    TListBoxStrings& operator=(const TListBoxStrings&) = delete;

    int Count() const;
    QString Get(int Index) const;
    // Replaces the text, keeping the value and the selection.
    void Set(int Index, const QString& Text);
    uint32_t Value(int Index) const;
    void SetValue(int Index, uint32_t Value);
    // Appends an item with value 0; returns its index.
    int Add(const QString& Text);
    // Index may be Count (append). A selection at or after Index moves down with its item.
    void Insert(int Index, const QString& Text);
    // A selection of the deleted item is dropped; one after it moves up with its item.
    void Delete(int Index);
    void Clear();
    void Exchange(int Index1, int Index2);
    void Move(int From, int To);
    // The first item with exactly this text, or -1.
    int IndexOf(const QString& Text) const;
    // Changes between the outermost BeginUpdate and its EndUpdate repaint the list once, at
    // the end.
    void BeginUpdate();
    void EndUpdate();

private:
    void CheckIndex(int Index) const;

    TCustomListBox2& Owner;
};

class TCustomListBox2 : public QWidget {
    Q_OBJECT

public:
    struct TItem {
        QString Text;
        uint32_t Value = 0;
    };

    explicit TCustomListBox2(QWidget* Parent = nullptr);
    ~TCustomListBox2() override;

    TListBoxStrings& Items() { return FStrings; }
    const TListBoxStrings& Items() const { return FStrings; }

    int ItemHeight() const { return FItemHeight; }
    virtual void SetItemHeight(int Value);

    // Background of the items.
    TCanvasColor Color() const { return FColor; }
    void SetColor(TCanvasColor Value);
    TCanvasColor ColorSel() const { return FColorSel; }
    void SetColorSel(TCanvasColor Value);
    TCanvasColor ColorSelFont() const { return FColorSelFont; }
    void SetColorSelFont(TCanvasColor Value);
    // Inner line of the frame.
    TCanvasColor ColorBorder() const { return FColorBorder; }
    void SetColorBorder(TCanvasColor Value);
    // Outer line of the frame.
    TCanvasColor ColorBorder2() const { return FColorBorder2; }
    void SetColorBorder2(TCanvasColor Value);
    // The items' font; its colour is the text colour of unselected items.
    const TFont& ListFont() const { return FFont; }
    void SetListFont(const TFont& Value);

    // The selected item or -1.
    int ItemIndex() const { return FItemIndex; }
    // Selects the item (none for an index outside the items) and scrolls it into view; emits
    // nothing.
    void SetItemIndex(int Index);
    int TopIndex() const { return FTopIndex; }
    void SetTopIndex(int Index);

    // The client area (the items and the scroll bar) lies two pixels inside the control; its
    // top-left corner in the control's coordinates.
    static QPoint ClientOrigin() { return QPoint(2, 2); }
    // Size of the area the items are drawn in (the client area less the scroll bar).
    int ClientWidth() const;
    int ClientHeight() const;
    bool ScrollBarShown() const;
    // See TListGeometry: Pos and the result are in client coordinates.
    int ItemAtPos(QPoint Pos, bool Exact) const;
    TRect ItemRect(int Index) const;
    TListGeometry Geometry() const;

signals:
    // The user changed the selection with the mouse or the keyboard.
    void ItemClick();
    // The user double-clicked an item.
    void DblClick();

protected:
    // Draws item Index into its drawn part R; the canvas' brush is the item's background and
    // its font colour the text colour. The default fills R and writes the text 2 pixels from
    // the left, vertically centred.
    virtual void DrawItem(TCanvas& Canvas, int Index, const TRect& R, bool Selected);
    // The item's frame, colours, drawn part (DrawItem) and focus rectangle; Item in the
    // control's coordinates.
    void DrawListItem(TCanvas& Canvas, int Index, const TRect& Item);

    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    // Selects like a press and emits DblClick; never passes for a press.
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    // Dragging with the left button held selects the item under the mouse.
    void mouseMoveEvent(QMouseEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void wheelEvent(QWheelEvent* Event) override;
    void focusInEvent(QFocusEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;

    // Selects Index for the user: emits ItemClick when the selection changed.
    void SelectByUser(int Index);

private:
    friend class TListBoxStrings;

    // The items changed: scroll range and repaint, or later when inside an update bracket.
    void ItemsChanged();
    void UpdateScrollBar();
    void DrawFocusRect(TCanvas& Canvas, const TRect& R);

    TListBoxStrings FStrings{*this};
    std::vector<TItem> FItems;
    int FUpdateCount = 0;
    int FItemHeight = 16;
    int FItemIndex = -1;
    int FTopIndex = 0;
    TCanvasColor FColor = clWhite;
    TCanvasColor FColorSel = clSilver;
    TCanvasColor FColorSelFont = clWindowText;
    TCanvasColor FColorBorder = 0;
    TCanvasColor FColorBorder2 = 0;
    TFont FFont;
    QScrollBar* FScrollBar;
};
