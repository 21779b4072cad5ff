// The graph control: the widget that shows the model (GraphModel.h) drawn by the rendering
// (PictureRender.h), exports it (PictureExport.h), and adds the mouse, the zoom animation and
// the hint; the setters notify through its signals.
#pragma once

#include "graph/FormulaFaults.h"
#include "graph/GraphModel.h"
#include "graph/GraphTypes.h"
#include "graph/PictureExport.h"
#include "graph/PictureSettings.h"
#include "graph/ViewRect.h"
#include "graph/ZoomThread.h"
#include "graph/model/AreaRequest.h"
#include "graph/model/ParameterHost.h"
#include "platform/qt/PixelRect.h"

#include <QImage>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TCanvas;
struct TGraphArea;
class TAreaWorker;
struct TIntegral;
struct TCoordsStrip;
struct TGraphMarks;
struct TMarks;
struct TMarkRequest;
class TGHintForm;
class TGraphOverlay;
class TGraphListBinding;
class TSeries;
class TTreeParser;
class TSamplePool;
class TCurveSampler;

class TGraph : public QWidget, public TParameterHost, private TZoomFrameSink {
    Q_OBJECT

public:
    explicit TGraph(QWidget* Parent = nullptr);
    ~TGraph() override;

    // ---- The picture settings, read and written whole: SetSettings does nothing for the stored
    // value; otherwise it stores it, marks the picture stale, emits Changed once and schedules a
    // repaint. The setters of single settings below go through it.

    const TPictureSettings& Settings() const { return FModel.Settings; }
    void SetSettings(const TPictureSettings& Value);

    uint8_t FracPartLen() const { return FModel.Settings.FracPartLen; }
    void SetFracPartLen(uint8_t Value);
    TBorderStyle BorderStyle() const { return FModel.Settings.BorderStyle; }
    void SetBorderStyle(TBorderStyle Value);
    TColor ColorAxis() const { return FModel.Settings.ColorAxis; }
    void SetColorAxis(TColor Value);
    TColor ColorBg() const { return FModel.Settings.ColorBg; }
    void SetColorBg(TColor Value);
    TColor ColorBorder() const { return FModel.Settings.ColorBorder; }
    void SetColorBorder(TColor Value);
    TColor ColorGrid() const { return FModel.Settings.ColorGrid; }
    void SetColorGrid(TColor Value);
    const TFont& FontNumb() const { return FModel.Settings.FontNumb; }
    void SetFontNumb(const TFont& Value); // copies the font's attributes
    TBorderStyle GraphBorder() const { return FModel.Settings.GraphBorder; }
    void SetGraphBorder(TBorderStyle Value);
    TGridStyles GridStyle() const { return FModel.Settings.GridStyle; }
    void SetGridStyle(TGridStyles Value);
    bool ShowCoords() const { return FModel.Settings.ShowCoords; }
    void SetShowCoords(bool Value);
    bool NumbHoriz() const { return FModel.Settings.NumbHoriz; }
    void SetNumbHoriz(bool Value);
    bool NumbVert() const { return FModel.Settings.NumbVert; }
    void SetNumbVert(bool Value);
    bool ShowBreaks() const { return FModel.Settings.ShowBreaks; }
    void SetShowBreaks(bool Value);
    bool ShowSpecialPoints() const { return FModel.Settings.ShowSpecialPoints; }
    // The marks are searched again when the view, a formula or a parameter changed: on this
    // thread while a search takes at most a frame, else on a worker, whose result is drawn when
    // it comes; the strip names the mark under the cursor.
    void SetShowSpecialPoints(bool Value);
    // Whether a search for the marks runs on the worker.
    bool SpecialPointsPending() const;
    bool Antialiasing() const { return FModel.Settings.Antialiasing; }
    void SetAntialiasing(bool Value);
    bool AutoFracPart() const { return FModel.Settings.AutoFracPart; }
    void SetAutoFracPart(bool Value);
    // The FracPartLen the last render's axis numbers used (FracPartLen unless AutoFracPart).
    uint8_t ShownFracPartLen() const { return FShownFracPartLen; }

    // ---- Behaviour of the control. AspectRatio notifies as the settings do; the others are
    // plain stores.

    long double AspectRatio() const { return FModel.AspectRatio; }
    void SetAspectRatio(long double Value); // 0 is ignored
    bool MaintainRatio() const { return FModel.MaintainRatio; }
    void SetMaintainRatio(bool Value) { FModel.MaintainRatio = Value; }
    TMouseAction MousePan() const { return FMousePan; }
    void SetMousePan(TMouseAction Value) { FMousePan = Value; }
    TMouseAction MouseZoom() const { return FMouseZoom; }
    void SetMouseZoom(TMouseAction Value) { FMouseZoom = Value; }
    TMouseAction MouseFuncHint() const { return FMouseFuncHint; }
    void SetMouseFuncHint(TMouseAction Value) { FMouseFuncHint = Value; }
    int ZoomTime() const { return FZoomTime; }
    void SetZoomTime(int Value) { FZoomTime = Value; } // milliseconds

signals:
    // The graph's notifications, for any number of listeners.
    // The series or the picture settings changed (once per change, once per update bracket).
    void Changed();
    // A parameter's value, range, expression or position changed, or parameters were added or
    // removed (once per change, once per update bracket of the list).
    void ParametersChanged();
    // The view was set, panned or zoomed.
    void ViewChanged();
    // The shaded area's integral, computed on a thread of its own because it took long, is
    // there now (AreaIntegral).
    void AreaIntegralReady();

public:
    // ---- The plotted objects and the parameters.

    TSeries& Series() const { return *FModel.Series; }
    // What the control draws, for drawing it elsewhere (DrawGraphPicture, VectorPictureOf).
    const TGraphModel& Model() const { return FModel; }
    // The series' change notification: stale picture, the bound list rebuilt, Changed, repaint.
    void SeriesChanged();
    TGraphListBinding* GraphList() const { return FGraphList; }
    void SetGraphList(TGraphListBinding* List) { FGraphList = List; }

    // The value cell of Name in Parser (Which 0) or ParserY (other values), created when new;
    // EBadName for a name that is no identifier reaches the caller with nothing registered.
    long double* SetParameter(int Which, const std::string& Name, long double Value) override;
    void RemoveParameter(const std::string& Name) override;
    // ParametersChanged; with Redraw first a stale picture, and a repaint at once after.
    void NotifyParametersChanged(bool Redraw) override;
    // Marks the picture stale and repaints at once.
    void Redraw();

    TTreeParser& Parser() const { return *FModel.Parser; }   // f(x) and x(t)
    TTreeParser& ParserY() const { return *FModel.ParserY; } // y(t)

    // ---- The view (GraphView.cpp).

    const TViewRect& View() const { return FModel.View; }
    // Ignores a rectangle of zero width or height (or with an edge that is no finite number);
    // otherwise stores it with its edges ordered, emits ViewChanged and repaints at once.
    // The size limits and the aspect ratio are applied by the next render.
    void SetView(const TViewRect& R);
    // Brings R to the size limits and, with MaintainRatio, to the aspect ratio of PlotRect.
    void AdjustView(TViewRect& R) const;
    // The plot area of the last render, all four edges inside; zero before the first render.
    const TRect& PlotRect() const { return FPlotRect; }
    // World units per pixel along x and y (the view's extent over PlotRect's).
    long double UnitsPerPixelX() const;
    long double UnitsPerPixelY() const;
    // World coordinates of a pixel, and the pixel of a world point (rounded, ties to even).
    long double PixelToWorldX(int px) const;
    long double PixelToWorldY(int py) const;
    QPoint WorldToPixel(long double x, long double y) const;

    // ---- Painting (GraphRender.cpp).

    // Repaints at once: renders first when the picture is stale.
    void Paint();
    // Draws the complete picture into Buffer at the control's size.
    void Render();
    // The picture drawn by DrawGraphPicture on any canvas, with this control's marks; updates
    // View and PlotRect.
    void DrawPicture(TCanvas& Canvas);
    const QImage& Buffer() const { return FBuffer; }
    bool NeedsRender() const { return FNeedsRender; }
    // Milliseconds taken by the last paint that rendered, the copy to the screen included.
    int RenderTime() const { return FRenderTime; }
    // Whether the last render found a visible formula it could not read.
    bool FormulaError() const { return FFormulaError; }
    // The visible objects whose formulas the last render could not read, and why, in the
    // series' order (empty exactly when FormulaError is false).
    const std::vector<TFormulaFault>& FormulaFaults() const { return FFormulaFaults; }

    // ---- Export (GraphExport.cpp).

    // The picture brought up to date, without the coordinates strip when ShowCoords is set
    // (its top two rows stay): W × (H − 17), or W × H; on a high-density screen the same at
    // the screen's pixels (r·W × r·(H − 17)), as the screen shows it.
    QImage ExportedPicture();
    // Writes the exported picture as BMP (24-bit, uncompressed), JPEG (baseline, quality 90),
    // GIF (with the program's comment) or PNG, or VectorPicture as SVG or PDF, whatever the
    // file name's extension; other kinds write nothing. The old file is replaced only by a
    // completely written new one. Raises Exception with the file's name when the file cannot be
    // written.
    void SavePicture(const QString& FileName, int Kind);
    // Puts the exported picture on the clipboard.
    void CopyPicture();
    // The picture as an SVG (Kind pkSvg) or PDF (pkPdf) file's contents, drawn through
    // DrawPicture in vector mode at Size logical pixels (the control's size when empty), the
    // coordinates strip left out as in ExportedPicture; a PDF page is Size / 96 inches. The view
    // and the layout the control shows are kept. Empty for other kinds.
    QByteArray VectorPicture(int Kind, QSize Size = QSize());

    // ---- The shaded area under a curve (GraphArea.cpp).

    // Shades the area between the curve of the ordinary function Request.Function and the x
    // axis from A to B (AreaPainter.h), and integrates it once: here while that takes at most
    // AreaPatience milliseconds, else on a thread of its own, whose result comes with
    // AreaIntegralReady (a newer request or a change of the area stops it). The strip shows the
    // value over the shading. None clears it. Raises Exception, with nothing changed, for
    // a function that is not there, parametric or without formula, for ends that are no finite
    // numbers, and with the engine's message for a formula that does not build. Notifying.
    // The area goes when its function is deleted or its formula, or the value of a parameter
    // the formula names, changes.
    void SetArea(const std::optional<TAreaRequest>& Request);
    // The area shaded, none when none is (or it went with its function's change).
    std::optional<TAreaRequest> Area() const;
    // The shaded area's integral from A to B; null when none is shaded or it is still being
    // computed (AreaPending).
    const TIntegral* AreaIntegral() const;
    bool AreaPending() const;
    static constexpr int AreaPatience = 40;

    // ---- Mouse interaction (GraphMouse.cpp, GraphCoords.cpp).

    // Whether a zoom animation runs; mouse presses are ignored meanwhile.
    bool ZoomRunning() const { return ZoomThread != nullptr; }
    // The selection frame and the coordinates strip shown over the picture.
    const TGraphOverlay& MouseOverlay() const { return *Overlay; }
    // The floating window of the function hint.
    const TGHintForm& FuncHint() const { return *HintForm; }

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void leaveEvent(QEvent* Event) override;
    void wheelEvent(QWheelEvent* Event) override;
    // With the focus: arrows pan by a tenth of the view, + and − zoom by two about the centre,
    // Home shows (−10, −10, 10, 10); the strip then shows the view centre's coordinates.
    void keyPressEvent(QKeyEvent* Event) override;

private:
    // Stores one field of the settings through SetSettings.
    template <class T> void SetSetting(T TPictureSettings::*Field, const T& Value);
    // Whether the picture must be drawn again before it is shown (stale, or made for another
    // size or screen depth).
    bool BufferStale() const;
    int ScreenDepth() const;
    // The buffer's size in device pixels for the control's size and screen.
    QSize DeviceSize() const;
    // The strip's texts for the pixel at the plot area's centre (after a key).
    void ShowCentreCoords();

    // Mouse interaction (GraphMouse.cpp, GraphCoords.cpp)
    TGHintForm* MakeHintForm();
    TGraphOverlay* MakeOverlay(); // also makes the control follow the mouse without a button
    void ApplyZoomFrame(const TViewRect& Frame) override;
    void ZoomThreadFinished() override;
    // Animated when ZoomTime is positive, else at once.
    void ZoomTo(const TViewRect& Target);
    void ZoomToSelection();
    // The row of object Index's curve at a pixel column; none for a parametric object, one
    // without formula, or where it has no value.
    std::optional<int> FuncRowAt(int Index, int Column);
    // Index of the first visible object whose curve passes near MousePos, or -1.
    int FuncUnderCursor();
    // The strip's texts at Strip.Pixel for the current picture; false where none are shown
    // (left of or below the plot area, or before the first render).
    bool ReadStrip(TCoordsStrip& Strip);
    // Reads a shown strip again when the picture changed since; false when it goes blank.
    bool RenewStrip(TCoordsStrip& Strip);
    void DrawCoords();
    void ClearCoords();
    void UpdateHint();
    // Special points (GraphMarks.cpp), on the plot area Plot showing View
    void DrawSpecialMarks(TCanvas& Canvas, const TRect& Plot, const TViewRect& View);
    TMarkRequest MarkRequest(const TRect& Plot, const TViewRect& View) const;
    // The painter of this control's marks for DrawGraphPicture.
    TMarkPainter MarkPainter();
    // The shaded area, the marks and the sampling threads for DrawGraphPicture.
    TPictureExtras PictureExtras();
    void MarksFound(const TMarkRequest& Request, TMarks&& Marks, int Milliseconds);
    // The strip's text of the mark at a pixel, or else of the band of missing points there.
    std::optional<std::string> MarkTextAt(QPoint Pixel) const;
    // The shaded area (GraphArea.cpp): whether it no longer fits its function, forgetting it
    // then (without notifying: the render and the series' notification call it), its shading,
    // and the strip's text over its shading at a pixel.
    bool AreaStale() const;
    void DropStaleArea();
    void DrawShownArea(TCanvas& Canvas, const TRect& Plot, const TViewRect& View);
    std::optional<std::string> AreaTextAt(QPoint Pixel);
    // The capture of the function hint: moves update it, any button ends it.
    void HintCaptureMove(QPoint Position);
    void EndHint();

    // The model it draws: series, evaluators, picture settings, view
    TGraphModel FModel;
    // Behaviour
    TMouseAction FMousePan = maRight;
    TMouseAction FMouseZoom = maRight;
    TMouseAction FMouseFuncHint = maShift;
    int FZoomTime = 200;
    uint8_t FShownFracPartLen = 0;

    // Picture state
    TGraphListBinding* FGraphList = nullptr;
    QImage FBuffer;
    bool FNeedsRender = true;
    TRect FPlotRect;
    int FBufferDepth = 0;
    int FRenderTime = 0;
    bool FFormulaError = false;
    std::vector<TFormulaFault> FFormulaFaults;

    // Mouse interaction
    uint8_t MouseState = 0;
    QPoint MousePos;
    int MoveCount = 0;
    TRect Selection;
    bool HintCaptured = false; // the mouse is grabbed for the function hint
    int WheelDelta = 0;        // wheel rotation not yet turned into a zoom step
    // Made with the control: the floating hint and the overlay of frame and strip.
    TGHintForm* HintForm = MakeHintForm();
    TGraphOverlay* Overlay = MakeOverlay();

    // Owned objects
    QImage WarningBitmap;
    struct TGraphMarksDeleter {
        void operator()(TGraphMarks* Marks) const;
    };
    std::unique_ptr<TGraphMarks, TGraphMarksDeleter> FMarks; // made with the first marks
    std::shared_ptr<const TGraphArea> FArea;                 // the shaded area, if any
    std::unique_ptr<TAreaWorker> FAreaWorker; // made with the first integral that takes long
    void AreaIntegrated(unsigned Job, const TIntegral& Integral);
    // The threads that sample the curves, and their evaluators.
    std::unique_ptr<TSamplePool> FSamplePool;
    std::unique_ptr<TCurveSampler> FCurveSampler;
    // Declared last, so it is destroyed first: the running animation stops before anything it
    // could reach goes away.
    std::unique_ptr<TZoomThread> ZoomThread;
};
