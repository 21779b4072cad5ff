/*
 * Builds a fixed-size, frameless, always-on-top splash window with a picture and a version label,
 * centred on the primary screen. A 100 ms timer counts ticks. The timer running out, a mouse
 * press, and Return or Enter all go through Finish, which stops the timer and emits Done. Since
 * Finished reads whether the timer is still active, Finish's check lets Done fire only once.
 */
#include "app/SplashForm.h"

#include "platform/qt/Font.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

TSplashScreen::TSplashScreen(QWidget* Parent)
    : QWidget(Parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      Image1(new QLabel(this)), Label1(new QLabel(QStringLiteral("ver 1.01"), this)),
      SplashTimer(new QTimer(this)) {
    setObjectName(QStringLiteral("SplashScreen"));
    setFixedSize(535, 312);
    Image1->setGeometry(0, 0, 535, 312);
    const QPixmap picture(QStringLiteral(":/icons/splash.svg"));
    // A picture that fails to load leaves the label empty rather than failing.
    if (!picture.isNull()) Image1->setPixmap(picture.scaled(535, 312));
    Label1->setFont(TFont{QStringLiteral("Verdana"), 11}.QtFont());
    Label1->setAttribute(Qt::WA_TranslucentBackground);
    Label1->adjustSize();
    Label1->move(366, 158);
    // Clicks on the picture reach the window.
    Image1->setAttribute(Qt::WA_TransparentForMouseEvents);
    Label1->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Without keyboard focus the window would never get Enter in keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    SplashTimer->setInterval(TickInterval);
    connect(SplashTimer, &QTimer::timeout, this, &TSplashScreen::SplashTimerTimer);
    SplashTimer->start();
}

bool TSplashScreen::Finished() const {
    return !SplashTimer->isActive();
}

void TSplashScreen::SplashTimerTimer() {
    if (Finished()) return;
    ++FTicks;
    // With TickCount 30 and TickInterval 100 ms, the splash ends after about three seconds.
    if (FTicks >= TickCount) Finish();
}

void TSplashScreen::mousePressEvent(QMouseEvent*) {
    Finish();
}

void TSplashScreen::keyPressEvent(QKeyEvent* Event) {
    if (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter)
        Finish();
    else
        QWidget::keyPressEvent(Event);
}

void TSplashScreen::Finish() {
    if (Finished()) return;
    SplashTimer->stop();
    emit Done();
}
