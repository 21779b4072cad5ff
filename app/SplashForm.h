// The splash window shown while the program starts: about three seconds, or until a click on the
// picture or Enter.
#pragma once

#include <QWidget>

class QLabel;
class QTimer;

class TSplashScreen : public QWidget {
    Q_OBJECT

public:
    static constexpr int TickInterval = 100; // milliseconds
    static constexpr int TickCount = 30;

    explicit TSplashScreen(QWidget* Parent = nullptr);

    // Ticks counted so far.
    int Ticks() const { return FTicks; }
    // Whether the splash has ended (the timer stopped).
    bool Finished() const;

signals:
    // The timer ran out, or the user clicked or pressed Enter.
    void Done();

public slots:
    void SplashTimerTimer();

protected:
    void mousePressEvent(QMouseEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;

private:
    void Finish();

    QLabel* Image1;
    QLabel* Label1;
    QTimer* SplashTimer;
    int FTicks = 0;
};
