// Carries the long parts of hints from every window of the application, and from its menus, to
// the hint line.
#pragma once

#include <QObject>

class QAction;
class QApplication;
class IHintSink;

// Qt delivers a control's status tip to the control's own top-level window only, so the tips
// of tool windows never reach the main window by themselves. The relay watches the whole
// application: a status tip (sent on entering and, empty, on leaving a control) and the
// hovered item of any menu first shown after the relay was made go to the sink (the long part
// when a text still holds both); a menu that closes clears the line. A status tip
// that reaches the sink goes no further. Sink failures are dropped: a hint is not worth an
// error box.
class THintRelay : public QObject {
    Q_OBJECT

public:
    // Owned by App; App must outlive Sink's use, Sink must outlive the relay.
    THintRelay(QApplication& App, IHintSink& Sink);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void Show(const QString& Text) noexcept;
    void MenuHovered(QAction* Action);
    void MenuHidden();

    IHintSink& FSink;
};
