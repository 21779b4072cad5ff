// Keeps a window's place, size and state in the placement file between runs, and holds the
// window within its size limits; places and sizes are outer ones, frame included.
#pragma once

#include <QFlags>
#include <QList>
#include <QMargins>
#include <QObject>
#include <QRect>
#include <QString>

class QTimer;
class QWidget;
class TPlacementFile;

enum TPlaceOption {
    poState = 0x1,    // "WindowState": 0 normal, 1 minimised, 2 maximised
    poPosition = 0x2, // "BoundsRectNorm": the normal outer rectangle, even while maximised;
                      // "FrameMargins": the frame the window manager drew around it last time
};
Q_DECLARE_FLAGS(TPlaceOptions, TPlaceOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TPlaceOptions)

// Size limits of a window in pixels of its outer rectangle, frame included; 0 leaves that bound
// as it is. The maximised size and position are kept for completeness; the window system
// decides those.
struct TMinMaxInfo {
    int MaxPosLeft = 0;
    int MaxPosTop = 0;
    int MaxSizeHeight = 0;
    int MaxSizeWidth = 0;
    int MaxTrackHeight = 0;
    int MaxTrackWidth = 0;
    int MinTrackHeight = 0;
    int MinTrackWidth = 0;

    bool Empty() const {
        return MaxPosLeft == 0 && MaxPosTop == 0 && MaxSizeHeight == 0 && MaxSizeWidth == 0 &&
               MaxTrackHeight == 0 && MaxTrackWidth == 0 && MinTrackHeight == 0 &&
               MinTrackWidth == 0;
    }
};

// The window rectangle to use for a stored one, given the screens' available areas:
// - a rectangle with a side of 0 or less, a side beyond 32767 or a corner beyond a million
//   pixels is absurd: Design takes its place;
// - a rectangle that shows less than 32 x 32 pixels (less than itself when smaller) on every
//   screen is moved, and shrunk to fit when larger, into the nearest screen;
// - a rectangle wider or higher than the screen that shows most of it is shrunk and moved into
//   that screen.
// With no screens the rectangle stays as it is.
QRect FitOntoScreens(const QRect& Stored, const QRect& Design, const QList<QRect>& Screens);

class TFormPlace : public QObject {
    Q_OBJECT

public:
    // Watches Form and is its child: made with new, it goes with the form; a member or local
    // must go before the form. The form's position and size at this call are its design outer
    // rectangle. The limits take effect at once (a minimum or maximum the form already has
    // that is stricter stays); the place is restored when the form is first shown. Until the
    // window manager's frame is known (the file's last one, else none), the window is placed
    // as if it had that frame, and put right once the frame is measured after the show. File
    // must outlive the TFormPlace.
    TFormPlace(QWidget& Form, TPlacementFile& File, QString Section, TPlaceOptions Options,
               TMinMaxInfo Limits = {});

    // Stores the form's normal outer rectangle, its frame and its state and writes the file. A form
    // that has not been shown yet keeps what the file holds. Returns whether the file was written
    // (the file's LastError tells why not). The application's quit saves too, unless this has
    // already succeeded; a failure there goes to the file's OnQuitFailure.
    bool Save();

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void Restore();
    void SaveAtQuit();
    // Client limits for the outer ones, given the frame.
    void ApplyLimits();
    // The rectangle with the size the window can take, given its limits and the frame.
    QRect Feasible(QRect Outer) const;
    // Fits FOuter onto the screens and puts the window's client area where it less the frame is.
    void ApplyPlace();
    // Takes the window manager's frame once it is known and puts the window right for it.
    void CheckFrame();
    QMargins MeasuredFrame() const;

    QWidget& FForm;
    TPlacementFile& FFile;
    QString FSection;
    TPlaceOptions FOptions;
    TMinMaxInfo FLimits;
    QSize FOwnMinimum;
    QSize FOwnMaximum;
    QRect FDesign;
    // The outer rectangle the window was given at its first show.
    QRect FOuter;
    QMargins FFrame; // taken for the window manager's while FFrameWatch looks for it
    int FFrameChecks = 0;
    QTimer* FFrameWatch = nullptr;
    bool FShown = false;
    bool FSaved = false;
};
