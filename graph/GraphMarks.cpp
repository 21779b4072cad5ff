// The graph's extras over its curves: the breaks at poles and jumps, and the marks of special
// points with their texts in the coordinates strip.
#include "graph/Graph.h"

#include "expr/TreeParser.h"
#include "graph/QueuedPost.h"
#include "graph/SpecialMarks.h"
#include "graph/ViewArithmetic.h"
#include "graph/model/Series.h"
#include "platform/core/DecimalSeparator.h"

#include <QElapsedTimer>
#include <cstdlib>

namespace {

// A search that takes longer than a frame goes to the worker from then on.
constexpr int FrameMilliseconds = 16;
// Scan cells per pixel column of the plot area: points a column apart are all found, and the
// halving of the scan looks closer where they may hide.
constexpr int CellsPerColumn = 1;
// How near the cursor must rest to a mark for the strip to name it, in pixels either way.
constexpr int MarkReach = 3;
// How far above and below a band of missing points the strip still names it, in pixels.
constexpr int BandReach = 3;

} // namespace

// The marks shown, the request they answer, and the worker once one was needed.
struct TGraphMarks {
    TMarks Marks;
    std::optional<TMarkRequest> Shown;     // what Marks answer
    std::optional<TMarkRequest> Requested; // handed to the worker, not yet answered
    int Milliseconds = 0;                  // the last search's duration
    std::unique_ptr<TMarkWorker> Worker;
};

void TGraph::TGraphMarksDeleter::operator()(TGraphMarks* Marks) const {
    delete Marks;
}

bool TGraph::SpecialPointsPending() const {
    return FMarks && FMarks->Requested.has_value();
}

TMarkPainter TGraph::MarkPainter() {
    return [this](TCanvas& Canvas, const TRect& Plot, const TViewRect& View) {
        DrawSpecialMarks(Canvas, Plot, View);
    };
}

TMarkRequest TGraph::MarkRequest(const TRect& Plot, const TViewRect& View) const {
    TMarkRequest request;
    for (int i = 0; i < FModel.Series->Count(); ++i) {
        const TFunction& F = FModel.Series->GetItem(i);
        if (F.Visible() && !F.Parametric() && !F.Prepared().empty() && !F.DropsTypedCharacters())
            request.Curves.push_back(TMarkCurve{F.Prepared(), F.Color()});
    }
    for (const auto& [name, cell] : FModel.Parser->Builder.Variables)
        if (name != "X" && name != "T") request.Parameters.emplace_back(name, *cell);
    request.XMin = View.XMin;
    request.XMax = View.XMax;
    request.Cells = CellsPerColumn * std::max(Plot.Right - Plot.Left, 1);
    return request;
}

void TGraph::DrawSpecialMarks(TCanvas& Canvas, const TRect& Plot, const TViewRect& View) {
    if (!FMarks) FMarks.reset(new TGraphMarks);
    TGraphMarks& m = *FMarks;
    TMarkRequest request = MarkRequest(Plot, View);
    if (!(m.Shown && *m.Shown == request)) {
        // Marks of another view or other formulas would stand in wrong places.
        m.Marks = TMarks();
        m.Shown.reset();
        if (m.Milliseconds <= FrameMilliseconds && !m.Requested) {
            // Here while it takes at most a frame; a longer search is given up and handed on.
            QElapsedTimer timer;
            timer.start();
            try {
                const auto found =
                    FindMarks(request, [&timer] { return timer.elapsed() > FrameMilliseconds; });
                if (found) {
                    m.Marks = *found;
                    m.Shown = request;
                }
            } catch (const std::exception&) {
                m.Shown = request; // out of memory: the picture goes without marks
            }
            m.Milliseconds = static_cast<int>(timer.elapsed());
        }
        if (!m.Shown && !(m.Requested && *m.Requested == request)) {
            if (!m.Worker)
                m.Worker = std::make_unique<TMarkWorker>(
                    MakeQueuedPost(*this),
                    [this](const TMarkRequest& Request, TMarks Marks, int Time) {
                        MarksFound(Request, std::move(Marks), Time);
                    });
            m.Requested = request;
            m.Worker->Request(std::move(request));
        }
    }
    DrawMarks(Canvas, Plot, m.Marks,
              [&](long double x, long double y) { return ::WorldToPixel(View, Plot, x, y); });
}

void TGraph::MarksFound(const TMarkRequest& Request, TMarks&& Marks, int Milliseconds) {
    if (!FMarks || !(FMarks->Requested && *FMarks->Requested == Request)) return; // superseded
    FMarks->Requested.reset();
    FMarks->Milliseconds = Milliseconds;
    FMarks->Marks = std::move(Marks);
    FMarks->Shown = Request;
    FNeedsRender = true;
    update();
}

std::optional<std::string> TGraph::MarkTextAt(QPoint Pixel) const {
    if (!FModel.Settings.ShowSpecialPoints || !FMarks || !FMarks->Shown) return std::nullopt;
    const TMark* nearest = nullptr;
    int best = 0;
    for (const TMark& m : FMarks->Marks.Points) {
        const QPoint p = WorldToPixel(m.X, m.Y);
        const int dx = std::abs(p.x() - Pixel.x()), dy = std::abs(p.y() - Pixel.y());
        if (dx > MarkReach || dy > MarkReach) continue;
        if (!nearest || dx + dy < best) {
            nearest = &m;
            best = dx + dy;
        }
    }
    if (nearest) return MarkText(*nearest, DecimalSeparator());
    for (const TMissBand& band :
         MissBands(FPlotRect, FMarks->Marks.Missing,
                   [this](long double x, long double y) { return WorldToPixel(x, y); })) {
        const TRect& r = band.Pixels;
        if (Pixel.x() >= r.Left && Pixel.x() < r.Right && Pixel.y() >= r.Top - BandReach &&
            Pixel.y() < r.Bottom + BandReach)
            return MissText(band, DecimalSeparator());
    }
    return std::nullopt;
}
