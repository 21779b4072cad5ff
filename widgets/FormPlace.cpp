#include "widgets/FormPlace.h"

#include "widgets/PlacementFile.h"
#include "widgets/PlacementText.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <limits>

namespace {

constexpr int MaxSide = 32767;
constexpr int MaxCorner = 1000000;
// How much of a window must show on a screen to be taken and moved with the mouse.
constexpr int Grip = 32;

const QString BoundsKey = QStringLiteral("BoundsRectNorm");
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

} // namespace

QRect FitOntoScreens(const QRect& Stored, const QRect& Design, const QList<QRect>& Screens) {
    if (Screens.isEmpty()) return Stored;
    const QRect wanted = Absurd(Stored) ? Design : Stored;
    const QRect* nearest = nullptr;
    long long best = std::numeric_limits<long long>::max();
    for (const QRect& screen : Screens) {
        if (Reachable(wanted, screen)) return wanted;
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
    : QObject(&Form), FForm(Form), FFile(File), FSection(std::move(Section)), FOptions(Options) {
    // A form that needs more than the lower limits for its controls keeps its own minimum.
    if (Limits.MinTrackWidth != 0)
        Form.setMinimumWidth(std::max(Form.minimumWidth(), Limits.MinTrackWidth));
    if (Limits.MinTrackHeight != 0)
        Form.setMinimumHeight(std::max(Form.minimumHeight(), Limits.MinTrackHeight));
    if (Limits.MaxTrackWidth != 0) Form.setMaximumWidth(Limits.MaxTrackWidth);
    if (Limits.MaxTrackHeight != 0) Form.setMaximumHeight(Limits.MaxTrackHeight);
    Form.installEventFilter(this);
    if (auto* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &TFormPlace::SaveAtQuit);
}

bool TFormPlace::eventFilter(QObject* Watched, QEvent* Event) {
    // The show event comes before the window is mapped, so the restored place is the first
    // one the window system sees.
    if (Watched == &FForm && Event->type() == QEvent::Show && !FShown) {
        FShown = true;
        try {
            Restore();
        } catch (...) {
            // The window shows at its design place.
        }
    }
    return false;
}

void TFormPlace::Restore() {
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens << screen->availableGeometry();
    if (FOptions & poPosition) {
        const QRect design = FForm.geometry();
        const QString text = FFile.Value(FSection, BoundsKey).value_or(QStringLiteral("[]"));
        const QRect stored = FromBounds(ParseBoundsRect(text.toStdString(), ToBounds(design)));
        const QRect place = FitOntoScreens(stored, design, screens);
        if (place != design) FForm.setGeometry(place);
    }
    if (FOptions & poState) {
        bool number = false;
        int state = FFile.Value(FSection, StateKey).value_or(QString()).trimmed().toInt(&number);
        if (!number || state < 0 || state > 2) state = 0;
        const Qt::WindowStates states[] = {Qt::WindowNoState, Qt::WindowMinimized,
                                           Qt::WindowMaximized};
        if (state != 0) FForm.setWindowState(states[state]);
    }
}

bool TFormPlace::Save() {
    if (!FShown || !FOptions) return false;
    if (FOptions & poPosition) {
        QRect normal = FForm.normalGeometry();
        if (!normal.isValid()) normal = FForm.geometry();
        FFile.SetValue(FSection, BoundsKey,
                       QString::fromStdString(BoundsRectText(ToBounds(normal))));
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
