#include "graph/PictureExport.h"

#include "graph/PictureFiles.h"
#include "platform/qt/Canvas.h"

#include <algorithm>

namespace {

// Rows of the coordinates strip that the exported picture leaves out (the strip is 19 rows
// high; its top line and the outer frame's bottom line stay).
constexpr int StripRowsCut = 17;

} // namespace

QImage ExportedPart(const QImage& Picture, bool ShowCoords) {
    const qreal ratio = Picture.devicePixelRatio();
    if (ratio != 1) {
        // The screen's own pixels, the strip's rows cut as at one pixel per pixel.
        const int logical = qRound(Picture.height() / ratio);
        const int height = ShowCoords ? std::max(logical - StripRowsCut, 1) : logical;
        QImage picture =
            Picture.copy(0, 0, Picture.width(), std::min(qRound(height * ratio), Picture.height()));
        picture.setDevicePixelRatio(1);
        return picture;
    }
    const int height = ShowCoords ? std::max(Picture.height() - StripRowsCut, 1) : Picture.height();
    return Picture.copy(0, 0, Picture.width(), height);
}

QByteArray VectorPictureOf(const TGraphModel& Model, const TViewRect& View, int Kind, QSize Size,
                           const QImage& WarningBitmap, const TPictureExtras& Extras) {
    if (Kind != pkSvg && Kind != pkPdf) return QByteArray();
    const int height =
        Model.Settings.ShowCoords ? std::max(Size.height() - StripRowsCut, 1) : Size.height();
    const auto draw = [&](QPainter& Painter) {
        // The canvas has the full height, so the layout is the screen's; the page ends above
        // the strip.
        TCanvas canvas(Painter, Size.width(), Size.height(), cmVector);
        TViewRect view = View;
        DrawGraphPicture(canvas, Model, view, WarningBitmap, Extras);
    };
    const QSize page(Size.width(), height);
    return Kind == pkSvg ? EncodeSvg(page, draw) : EncodePdf(page, draw);
}
