// The graph control's export: its picture in files and on the clipboard, through the free
// functions of PictureExport.h.
#include "graph/Graph.h"

#include "graph/PictureFiles.h"
#include "platform/core/Exception.h"
#include "platform/qt/SafeSave.h"

#include <QClipboard>
#include <QGuiApplication>

QImage TGraph::ExportedPicture() {
    if (BufferStale()) Render();
    return ExportedPart(FBuffer, FModel.Settings.ShowCoords);
}

QByteArray TGraph::VectorPicture(int Kind, QSize Size) {
    if (Size.isEmpty()) Size = size();
    // Drawn on a copy of the view: the control keeps what it shows.
    return VectorPictureOf(FModel, FModel.View, Kind, Size, WarningBitmap, PictureExtras());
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
