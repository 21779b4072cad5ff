// Export of the graph's picture: files and the clipboard.
#include "graph/Graph.h"

#include "graph/PictureFiles.h"
#include "platform/core/Exception.h"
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
    const int height =
        Look.ShowCoords ? std::max(FBuffer.height() - StripRowsCut, 1) : FBuffer.height();
    return FBuffer.copy(0, 0, FBuffer.width(), height);
}

void TGraph::SavePicture(const QString& FileName, int Kind) {
    if (Kind < pkBmp || Kind > pkPng) return;
    const QImage picture = ExportedPicture();
    QByteArray data;
    switch (Kind) {
    case pkBmp:
        data = EncodeBmp(picture);
        break;
    case pkJpeg:
        data = EncodeJpeg(picture);
        break;
    case pkGif:
        data = EncodeGif(picture, GifCredits());
        break;
    default:
        data = EncodePng(picture);
        break;
    }
    SaveFileBytes(FileName, data);
}

void TGraph::CopyPicture() {
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setImage(ExportedPicture());
}
