#include "widgets/FormPlace.h"

#include "widgets/PlacementFile.h"
#include "widgets/PlacementText.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <limits>

namespace {

constexpr int MaxSide = 32767;
constexpr int MaxCorner = 1000000;
// How much of a window must show on a screen to be taken and moved with the mouse.
constexpr int Grip = 32;

// The widest frame side taken for true; a window manager's frame is a few dozen pixels.
constexpr int MaxFrameSide = 256;
// How long after the show the frame is looked for: a window manager frames the window within
// a few of its turns; with none, the window has no frame.
constexpr int FrameCheckMs = 20;
constexpr int FrameChecks = 50;

const QString BoundsKey = QStringLiteral("BoundsRectNorm");
const QString FrameKey = QStringLiteral("FrameMargins");
const QString StateKey = QStringLiteral("WindowState");

bool Absurd(const QRect& R) {
    return R.width() <= 0 || R.height() <= 0 || R.width() > MaxSide || R.height() > MaxSide ||
           R.left() > MaxCorner || R.left() < -MaxCorner || R.top() > MaxCorner ||
           R.top() < -MaxCorner;
}

bool Reachable(const QRect& R, const QRect& Screen) {
    const QRect shown = R.intersected(Screen);
    return shown.width() >= std::min(R.width(), Grip) &&
           shown.height() >= std::min(R.height(), Grip);
}

// Distance between two rectangles (0 when they overlap), squared, in 64 bits.
long long DistanceSquared(const QRect& A, const QRect& B) {
    const long long dx = std::max({0LL, static_cast<long long>(B.left()) - A.right(),
                                   static_cast<long long>(A.left()) - B.right()});
    const long long dy = std::max({0LL, static_cast<long long>(B.top()) - A.bottom(),
                                   static_cast<long long>(A.top()) - B.bottom()});
    return dx * dx + dy * dy;
}

QRect MoveInto(QRect R, const QRect& Screen) {
    R.setWidth(std::min(R.width(), Screen.width()));
    R.setHeight(std::min(R.height(), Screen.height()));
    R.moveLeft(std::clamp(R.left(), Screen.left(), Screen.left() + Screen.width() - R.width()));
    R.moveTop(std::clamp(R.top(), Screen.top(), Screen.top() + Screen.height() - R.height()));
    return R;
}

// An empty rectangle stands for a stored one beyond all reason: QRect's own arithmetic would
// overflow on it.
QRect FromBounds(const TBoundsRect& B) {
    if (B.Left > MaxCorner || B.Left < -MaxCorner || B.Top > MaxCorner || B.Top < -MaxCorner)
        return QRect();
    // Sides are taken in 64 bits and clamped just past the largest sensible one.
    const long long width = static_cast<long long>(B.Right) - B.Left;
    const long long height = static_cast<long long>(B.Bottom) - B.Top;
    const auto side = [](long long v) {
        return static_cast<int>(std::clamp<long long>(v, -1, MaxSide + 1));
    };
    return QRect(B.Left, B.Top, side(width), side(height));
}

TBoundsRect ToBounds(const QRect& R) {
    return {R.left(), R.top(), R.left() + R.width(), R.top() + R.height()};
}

QList<QRect> AvailableScreens() {
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens << screen->availableGeometry();
    return screens;
}

bool PlausibleFrame(const QMargins& M) {
    for (const int side : {M.left(), M.top(), M.right(), M.bottom()})
        if (side < 0 || side > MaxFrameSide) return false;
    return true;
}

// The screen that shows the most of R, or none.
const QRect* MostShowing(const QRect& R, const QList<QRect>& Screens) {
    const QRect* best = nullptr;
    long long shownBest = -1;
    for (const QRect& screen : Screens) {
        if (!Reachable(R, screen)) continue;
        const QRect shown = R.intersected(screen);
        const long long area = static_cast<long long>(shown.width()) * shown.height();
        if (area > shownBest) {
            shownBest = area;
            best = &screen;
        }
    }
    return best;
}

} // namespace

QRect FitOntoScreens(const QRect& Stored, const QRect& Design, const QList<QRect>& Screens) {
    if (Screens.isEmpty()) return Stored;
    const QRect wanted = Absurd(Stored) ? Design : Stored;
    if (const QRect* screen = MostShowing(wanted, Screens)) {
        if (wanted.width() <= screen->width() && wanted.height() <= screen->height()) return wanted;
        return MoveInto(wanted, *screen);
    }
    const QRect* nearest = nullptr;
    long long best = std::numeric_limits<long long>::max();
    for (const QRect& screen : Screens) {
        const long long distance = DistanceSquared(wanted, screen);
        if (distance < best) {
            best = distance;
            nearest = &screen;
        }
    }
    return MoveInto(wanted, *nearest);
}

TFormPlace::TFormPlace(QWidget& Form, TPlacementFile& File, QString Section, TPlaceOptions Options,
                       TMinMaxInfo Limits)
    : QObject(&Form), FForm(Form), FFile(File), FSection(std::move(Section)), FOptions(Options),
      FLimits(Limits), FOwnMinimum(Form.minimumSize()), FOwnMaximum(Form.maximumSize()),
      FDesign(Form.pos(), Form.size()), FFrameWatch(new QTimer(this)) {
    ApplyLimits();
    FFrameWatch->setInterval(FrameCheckMs);
    connect(FFrameWatch, &QTimer::timeout, this, &TFormPlace::CheckFrame);
    Form.installEventFilter(this);
    if (auto* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &TFormPlace::SaveAtQuit);
}

void TFormPlace::ApplyLimits() {
    const int frameWidth = FFrame.left() + FFrame.right();
    const int frameHeight = FFrame.top() + FFrame.bottom();
    // A form that needs more than the lower limits for its controls keeps its own minimum.
    const auto lower = [](int Own, int Limit, int Frame) {
        return std::max(Own, std::max(0, Limit - Frame));
    };
    const auto upper = [](int Own, int Limit, int Frame) {
        return std::min(Own, std::max(0, Limit - Frame));
    };
    if (FLimits.MinTrackWidth != 0)
        FForm.setMinimumWidth(lower(FOwnMinimum.width(), FLimits.MinTrackWidth, frameWidth));
    if (FLimits.MinTrackHeight != 0)
        FForm.setMinimumHeight(lower(FOwnMinimum.height(), FLimits.MinTrackHeight, frameHeight));
    if (FLimits.MaxTrackWidth != 0)
        FForm.setMaximumWidth(upper(FOwnMaximum.width(), FLimits.MaxTrackWidth, frameWidth));
    if (FLimits.MaxTrackHeight != 0)
        FForm.setMaximumHeight(upper(FOwnMaximum.height(), FLimits.MaxTrackHeight, frameHeight));
}

QRect TFormPlace::Feasible(QRect Outer) const {
    const QSize frame(FFrame.left() + FFrame.right(), FFrame.top() + FFrame.bottom());
    const QSize client =
        (Outer.size() - frame).expandedTo(FForm.minimumSize()).boundedTo(FForm.maximumSize());
    Outer.setSize(client + frame);
    return Outer;
}

void TFormPlace::ApplyPlace() {
    const QList<QRect> screens = AvailableScreens();
    const QRect wanted = FitOntoScreens(FOuter, FDesign, screens);
    QRect fitted = Feasible(wanted);
    // A window wholly on a screen stays so when its limits or frame make it larger.
    for (const QRect& screen : screens)
        if (screen.contains(wanted) && !screen.contains(fitted)) fitted = MoveInto(fitted, screen);
    FOuter = FitOntoScreens(fitted, fitted, screens);
    FForm.setGeometry(FOuter.marginsRemoved(FFrame));
}

QMargins TFormPlace::MeasuredFrame() const {
    const QRect outer = FForm.frameGeometry();
    const QRect inner = FForm.geometry();
    const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(),
                         outer.right() - inner.right(), outer.bottom() - inner.bottom());
    return PlausibleFrame(frame) ? frame : QMargins();
}

bool TFormPlace::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched != &FForm) return false;
    // The show event comes before the window is mapped, so the restored place is the first
    // one the window system sees.
    if (Event->type() == QEvent::Show && !FShown) {
        FShown = true;
        try {
            Restore();
        } catch (...) {
            // The window shows at its design place.
        }
    } else if (FFrameWatch->isActive() &&
               (Event->type() == QEvent::Move || Event->type() == QEvent::Resize)) {
        // Framing the window moves it.
        QTimer::singleShot(0, this, [this] {
            if (FFrameWatch->isActive()) CheckFrame();
        });
    }
    return false;
}

void TFormPlace::Restore() {
    QRect stored;
    if (FOptions & poPosition) {
        const QString text = FFile.Value(FSection, BoundsKey).value_or(QStringLiteral("[]"));
        stored = FromBounds(ParseBoundsRect(text.toStdString(), ToBounds(FDesign)));
        const QString frameText = FFile.Value(FSection, FrameKey).value_or(QString());
        const TBoundsRect frame = ParseBoundsRect(frameText.toStdString(), {-1, -1, -1, -1});
        const QMargins margins(frame.Left, frame.Top, frame.Right, frame.Bottom);
        if (PlausibleFrame(margins)) FFrame = margins;
    } else {
        stored = FDesign;
    }
    // A frame the window system already knows beats the one of the last run.
    const QMargins measured = MeasuredFrame();
    if (!measured.isNull()) FFrame = measured;
    FOuter = stored;
    ApplyLimits();
    ApplyPlace();
    if (measured.isNull()) FFrameWatch->start();
    if (FOptions & poState) {
        bool number = false;
        int state = FFile.Value(FSection, StateKey).value_or(QString()).trimmed().toInt(&number);
        if (!number || state < 0 || state > 2) state = 0;
        const Qt::WindowStates states[] = {Qt::WindowNoState, Qt::WindowMinimized,
                                           Qt::WindowMaximized};
        if (state != 0) FForm.setWindowState(states[state]);
    }
}

void TFormPlace::CheckFrame() {
    const QMargins measured = MeasuredFrame();
    if (measured.isNull() && ++FFrameChecks < FrameChecks) return;
    FFrameWatch->stop();
    if (measured == FFrame) return;
    FFrame = measured;
    ApplyLimits();
    // A maximised or minimised window keeps its state; its normal place stays as first given.
    if (!(FForm.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)))
        ApplyPlace();
}

bool TFormPlace::Save() {
    if (!FShown || !FOptions) return false;
    if (FOptions & poPosition) {
        QRect normal = FForm.normalGeometry();
        if (!normal.isValid()) normal = FForm.geometry();
        QMargins frame = FFrame;
        if (FFrameWatch->isActive() && FForm.isVisible()) {
            const QMargins measured = MeasuredFrame();
            if (!measured.isNull()) frame = measured;
        }
        FFile.SetValue(
            FSection, BoundsKey,
            QString::fromStdString(BoundsRectText(ToBounds(normal.marginsAdded(frame)))));
        FFile.SetValue(FSection, FrameKey,
                       QString::fromStdString(BoundsRectText(
                           {frame.left(), frame.top(), frame.right(), frame.bottom()})));
    }
    if (FOptions & poState) {
        const Qt::WindowStates states = FForm.windowState();
        const int state = states & Qt::WindowMinimized                            ? 1
                          : states & (Qt::WindowMaximized | Qt::WindowFullScreen) ? 2
                                                                                  : 0;
        FFile.SetValue(FSection, StateKey, QString::number(state));
    }
    FSaved = FFile.Save();
    return FSaved;
}

void TFormPlace::SaveAtQuit() {
    try {
        if (!FSaved && FShown && FOptions && !Save()) FFile.QuitSaveFailed();
    } catch (...) {
        // The file keeps what it held.
    }
}
