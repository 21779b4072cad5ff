// Export of the graph's picture: files and the clipboard.
#include "graph/Graph.h"

#include "graph/PictureFiles.h"
#include "platform/core/Exception.h"
#include "platform/qt/Canvas.h"
#include "platform/qt/SafeSave.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {

// Rows of the coordinates strip that the exported picture leaves out (the strip is 19 rows
// high; its top line and the outer frame's bottom line stay).
constexpr int StripRowsCut = 17;

} // namespace

QImage TGraph::ExportedPicture() {
    if (BufferStale()) Render();
    const qreal ratio = FBuffer.devicePixelRatio();
    if (ratio != 1) {
        // The screen's own pixels, the strip's rows cut as at one pixel per pixel.
        const int logical = qRound(FBuffer.height() / ratio);
        const int height = FSettings.ShowCoords ? std::max(logical - StripRowsCut, 1) : logical;
        QImage picture =
            FBuffer.copy(0, 0, FBuffer.width(), std::min(qRound(height * ratio), FBuffer.height()));
        picture.setDevicePixelRatio(1);
        return picture;
    }
    const int height =
        FSettings.ShowCoords ? std::max(FBuffer.height() - StripRowsCut, 1) : FBuffer.height();
    return FBuffer.copy(0, 0, FBuffer.width(), height);
}

QByteArray TGraph::VectorPicture(int Kind, QSize Size) {
    if (Kind != pkSvg && Kind != pkPdf) return QByteArray();
    if (Size.isEmpty()) Size = size();
    const int height =
        FSettings.ShowCoords ? std::max(Size.height() - StripRowsCut, 1) : Size.height();
    // Drawing lays the picture out at its own size; the control keeps what it shows.
    struct TKeep {
        TGraph& Graph;
        const TViewRect View = Graph.FView;
        const TRect Plot = Graph.FPlotRect;
        const bool FormulaError = Graph.FFormulaError;
        const uint8_t FracPartLen = Graph.FShownFracPartLen;
        ~TKeep() {
            Graph.FView = View;
            Graph.FPlotRect = Plot;
            Graph.FFormulaError = FormulaError;
            Graph.FShownFracPartLen = FracPartLen;
        }
    } keep{*this};
    const auto draw = [&](QPainter& Painter) {
        // The canvas has the full height, so the layout is the control's; the page ends above
        // the strip.
        TCanvas canvas(Painter, Size.width(), Size.height(), cmVector);
        DrawPicture(canvas);
    };
    const QSize page(Size.width(), height);
    return Kind == pkSvg ? EncodeSvg(page, draw) : EncodePdf(page, draw);
}

void TGraph::SavePicture(const QString& FileName, int Kind) {
    if (Kind < pkBmp || Kind > pkPdf) return;
    static_assert(pkBmp == 0 && pkJpeg == 1 && pkGif == 2 && pkPng == 3,
                  "EncodeRaster takes the picture kinds");
    const QByteArray data = Kind == pkSvg || Kind == pkPdf ? VectorPicture(Kind)
                                                           : EncodeRaster(ExportedPicture(), Kind);
    SaveFileBytes(FileName, data);
}

void TGraph::CopyPicture() {
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setImage(ExportedPicture());
}
