#include "graph/PictureRender.h"

#include "expr/TreeParser.h"
#include "graph/Borders.h"
#include "graph/CurvePainter.h"
#include "graph/CurveSampler.h"
#include "graph/GridPainter.h"
#include "graph/GridSteps.h"
#include "graph/ViewArithmetic.h"
#include "graph/model/Series.h"
#include "platform/core/DecimalSeparator.h"
#include "platform/qt/Canvas.h"

#include <optional>

namespace {

// Height of the coordinates strip at the bottom of the control, frame included.
constexpr int StripHeight = 19;
// Left column of the separator between the strip's function name and its coordinates, from
// the right edge.
constexpr int StripSeparatorFromRight = 251;

// Hands an object's formulas to the evaluators; false when one of them cannot be read, and
// then why is added to Faults.
bool SetFormulas(const TFunction& F, int Index, TTreeParser& Parser, TTreeParser& ParserY,
                 std::vector<TFormulaFault>& Faults) {
    std::optional<TFormulaFault> fault = SetObjectFormulas(F, Index, Parser, ParserY);
    if (!fault) return true;
    Faults.push_back(std::move(*fault));
    return false;
}

} // namespace

TPictureLayout DrawGraphPicture(TCanvas& Canvas, const TGraphModel& Model, TViewRect& View,
                                const QImage& WarningBitmap, const TPictureExtras& Extras) {
    const TPictureSettings& settings = Model.Settings;
    TPictureLayout result;
    const auto Adjust = [&](TViewRect& R, const TRect& Plot) {
        AdjustViewRect(R, Plot.Right - Plot.Left, Plot.Bottom - Plot.Top, Model.MaintainRatio,
                       Model.AspectRatio);
    };
    const int W = Canvas.Width(), H = Canvas.Height();
    Canvas.SetFont(settings.FontNumb);

    // The layout first, so that the curves are sampled while the picture under them is drawn.
    // The working rectangle, all four edges inside; the strip's texts are written onto the
    // screen by the mouse code, never into the picture.
    TRect R = MakeRect(0, 0, W - 1, H - 1);
    if (settings.ShowCoords) R.Bottom = H - StripHeight + 1;
    // Inside the outer frame, which takes a pixel on every side unless there is none; the
    // plot-area frame shares its top and right lines.
    const int frameWidth = settings.BorderStyle == bstNone ? 0 : 1;
    const TRect work = MakeRect(R.Left + frameWidth, R.Top + frameWidth - 1,
                                R.Right - frameWidth + 1, R.Bottom - frameWidth);
    // The plot area for axis numbers of FracPartLen + 1 decimals.
    const auto layout = [&](int FracPartLen) {
        TRect plot = work;
        if (settings.NumbHoriz) plot.Bottom -= Canvas.TextHeight(QStringLiteral("Xy")) + 4;
        if (settings.NumbVert)
            plot.Left += Canvas.TextWidth(QString::fromStdString(SampleLabel(FracPartLen))) + 4;
        if (settings.GraphBorder != bstNone)
            plot = MakeRect(plot.Left + 1, plot.Top + 1, plot.Right - 1, plot.Bottom - 1);
        return plot;
    };
    TPictureSettings look = settings;
    if (settings.AutoFracPart) {
        // More decimals widen the margin and the spacing of the numbers below, which can only
        // make the steps coarser: the fewest decimals that suffice for their own layout win.
        for (int f = 0; f <= MaxFracPartLen; ++f) {
            look.FracPartLen = static_cast<uint8_t>(f);
            const TRect plot = layout(f);
            TViewRect view = View;
            Adjust(view, plot);
            if (NeededFracPartLen(Canvas, look, plot, view) <= f) break;
        }
    }
    result.ShownFracPartLen = look.FracPartLen;
    const TRect plot = layout(look.FracPartLen);
    result.PlotRect = plot;
    Adjust(View, plot);

    const bool extents = plot.Right > plot.Left && plot.Bottom > plot.Top &&
                         View.XMax > View.XMin && View.YMax > View.YMin;
    // Whether object I is drawn: visible, with formulas that the evaluators now hold.
    const auto readable = [&](int I) {
        const TFunction& F = Model.Series->GetItem(I);
        if (!F.Visible()) return false;
        if ((F.Prepared().empty() || (F.Parametric() && F.PreparedY().empty())) &&
            !F.DropsTypedCharacters())
            return false;
        if (SetFormulas(F, I, *Model.Parser, *Model.ParserY, result.FormulaFaults)) return true;
        result.FormulaError = true;
        return false;
    };
    if (Extras.Sampler) {
        std::vector<const TFunction*> curves;
        for (int i = 0; i < Model.Series->Count(); ++i)
            if (readable(i) && extents) curves.push_back(&Model.Series->GetItem(i));
        Extras.Sampler->Start(plot, View, *Model.Parser, *Model.ParserY, curves,
                              settings.ShowBreaks);
    }

    Canvas.SetPenStyle(psSolid);
    Canvas.SetPenMode(pmCopy);
    Canvas.SetBrushStyle(bsSolid);
    Canvas.SetBrushColor(settings.ColorBg);
    Canvas.FillRect(MakeRect(0, 0, W, H));
    if (settings.ShowCoords) {
        Canvas.SetPenColor(settings.ColorBorder);
        Canvas.Rectangle(MakeRect(0, H - StripHeight, W, H));
        Canvas.MoveTo(W - StripSeparatorFromRight, H - StripHeight + 1);
        Canvas.LineTo(W - StripSeparatorFromRight, H - 1);
    }
    // A single outer frame is a rectangle whose inside the background brush paints again;
    // of what is drawn so far only the strip's top line lies inside, so only that row is
    // painted again instead of the whole picture.
    Canvas.SetBrushStyle(bsClear);
    const TRect frameInside = MakeRect(R.Left + 1, R.Top + 1, R.Right, R.Bottom);
    DrawBorder(Canvas, settings.BorderStyle, settings.ColorBorder, R);
    Canvas.SetBrushStyle(bsSolid);
    if (settings.BorderStyle == bstSingle && settings.ShowCoords)
        Canvas.FillRect(
            Intersect(frameInside, MakeRect(0, H - StripHeight, W, H - StripHeight + 1)));

    DrawGrid(Canvas, look, plot, work, View, DecimalSeparator());

    Canvas.SetSmoothLines(settings.Antialiasing);
    if (extents && Extras.Area) Extras.Area(Canvas, plot, View);
    if (Extras.Sampler) {
        Extras.Sampler->Finish(Canvas);
    } else {
        for (int i = 0; i < Model.Series->Count(); ++i) {
            if (!readable(i) || !extents) continue;
            const TFunction& F = Model.Series->GetItem(i);
            if (F.Parametric())
                DrawParametricCurve(Canvas, plot, View, *Model.Parser, *Model.ParserY,
                                    F.ParamFunc(), F.Color(), settings.ShowBreaks);
            else
                DrawFunctionLine(Canvas, plot, View, *Model.Parser, F.Color(), settings.ShowBreaks);
        }
    }
    Canvas.SetSmoothLines(false);
    if (settings.ShowSpecialPoints && extents && Extras.Marks) Extras.Marks(Canvas, plot, View);

    if (result.FormulaError && settings.ShowCoords) Canvas.Draw(4, H - 16, WarningBitmap, clWhite);
    return result;
}
