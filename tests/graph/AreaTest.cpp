// The shaded area under a curve: its pixels, its place in the vector pictures, its texts, and
// when it goes with its function.
#include "GraphTestSupport.h"

#include "analysis/Integrate.h"
#include "graph/AreaPainter.h"
#include "graph/AreaText.h"
#include "platform/core/DecimalSeparator.h"
#include "platform/core/Exception.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// What SourceOver gives for Color at Alpha over Bg, channel by channel.
QRgb Blend(QRgb Color, QRgb Bg, int Alpha) {
    // Adding 127 before dividing by 255 rounds to the nearest integer. For example, channel 192
    // over 255 at alpha 128 gives (24576 + 32385 + 127) / 255 = 223.
    const auto mix = [Alpha](int c, int b) { return (c * Alpha + b * (255 - Alpha) + 127) / 255; };
    return qRgb(mix(qRed(Color), qRed(Bg)), mix(qGreen(Color), qGreen(Bg)),
                mix(qBlue(Color), qBlue(Bg)));
}

// Up to 2 per channel is allowed for differences in rounding between the painter and Blend.
bool Near(QRgb A, QRgb B) {
    return std::abs(qRed(A) - qRed(B)) <= 2 && std::abs(qGreen(A) - qGreen(B)) <= 2 &&
           std::abs(qBlue(A) - qBlue(B)) <= 2;
}

// A 200 × 200 plot with no grid, showing -10 … 10 on both axes, and one function y = x in Color.
class AreaTest : public testing::Test {
protected:
    void SetUp() override {
        Graph = MakeGraphWithPlot(200, 200);
        Graph->SetGridStyle(TGridStyles{}); // no lines under the shading
        Graph->SetView(MakeViewRect(-10, -10, 10, 10));
        AddFunction(*Graph, "x", Color);
    }
    // Reads the rendered buffer at the pixel that WorldToPixel gives for the world point.
    QRgb At(long double X, long double Y) {
        const QPoint p = Graph->WorldToPixel(X, Y);
        return Graph->Buffer().pixel(p);
    }
    QRgb Bg() const { return Rgb(Graph->ColorBg()); }

    // TColor keeps blue in its high byte: 0x0000C0 comes out as "#c00000" in the SVG below.
    static constexpr TColor Color = 0x0000C0; // dark red
    std::unique_ptr<TGraph> Graph;
};

TEST_F(AreaTest, ShadesAboveAndBelowTheAxisInTheCurvesColourWithTwoOpacities) {
    // The fields are function index, start and end. On y = x from -5 to 5, points between the axis
    // and the curve take the above opacity for x > 0 and the below opacity for x < 0.
    Graph->SetArea(TAreaRequest{0, -5, 5});
    Graph->Render();
    const QRgb above = Blend(Rgb(Color), Bg(), AreaAlphaAbove);
    const QRgb below = Blend(Rgb(Color), Bg(), AreaAlphaBelow);
    EXPECT_TRUE(Near(At(3.05, 1.55), above)) << std::hex << At(3.05, 1.55);
    EXPECT_TRUE(Near(At(4.55, 4.05), above));
    EXPECT_TRUE(Near(At(-3.05, -1.55), below)) << std::hex << At(-3.05, -1.55);
    EXPECT_TRUE(Near(At(-4.55, -4.05), below));
    // Beyond the curve, beyond the ends and on the far side of the axis: the background.
    for (const auto& [x, y] : {std::pair{3.05L, 4.05L},
                               {3.05L, -1.55L},
                               {-3.05L, 1.55L},
                               {6.05L, 3.05L},
                               {-6.05L, -3.05L}}) {
        SCOPED_TRACE(double(x));
        EXPECT_EQ(At(x, y), Bg());
    }
    // The curve is drawn over the shading.
    EXPECT_EQ(At(2, 2), Rgb(Color));

    // Cleared, the picture is the one without an area.
    const QImage shaded = Graph->Buffer().copy();
    Graph->SetArea(std::nullopt);
    Graph->Render();
    EXPECT_EQ(At(3.05, 1.55), Bg());
    // The copy taken before clearing is compared as a whole, so the cleared render must differ
    // from the shaded one somewhere.
    EXPECT_NE(Graph->Buffer(), shaded);
}

TEST_F(AreaTest, EndsInEitherOrderShadeTheSameAndTheIntegralRunsFromAToB) {
    // The integral of x from 0 to 4 is 8. Swapping the ends must leave the pixels identical but
    // change the sign to -8.
    Graph->SetArea(TAreaRequest{0, 0, 4});
    Graph->Render();
    const QImage forward = Graph->Buffer().copy();
    ASSERT_NE(Graph->AreaIntegral(), nullptr);
    EXPECT_NEAR(double(Graph->AreaIntegral()->Value), 8, 1e-15);
    Graph->SetArea(TAreaRequest{0, 4, 0});
    Graph->Render();
    EXPECT_EQ(Graph->Buffer(), forward);
    EXPECT_NEAR(double(Graph->AreaIntegral()->Value), -8, 1e-15);
}

TEST_F(AreaTest, VectorPicturesCarryTheShadingAtBothOpacities) {
    // Whether the text states an opacity of Alpha / 255 by Pattern.
    const auto states = [](const QByteArray& Text, const char* Pattern, int Alpha) {
        // Every match of Pattern is checked: its first group is read as a number and counts if it
        // is within 1e-4 of Alpha / 255.
        auto it =
            QRegularExpression(QString::fromLatin1(Pattern)).globalMatch(QString::fromLatin1(Text));
        while (it.hasNext())
            if (std::abs(it.next().captured(1).toDouble() - Alpha / 255.0) < 1e-4) return true;
        return false;
    };
    const char* svgOpacity = "fill-opacity=\"([0-9.]+)\"";
    const char* pdfOpacity = "/ca ([0-9.]+)"; // a graphics state of its own
    // Before any area is set, neither picture may state the above opacity, so a later match cannot
    // come from elsewhere in the picture.
    EXPECT_FALSE(states(Graph->VectorPicture(pkSvg), svgOpacity, AreaAlphaAbove));
    EXPECT_FALSE(states(Graph->VectorPicture(pkPdf), pdfOpacity, AreaAlphaAbove));
    Graph->SetArea(TAreaRequest{0, -5, 5});
    const QByteArray svg = Graph->VectorPicture(pkSvg);
    EXPECT_TRUE(states(svg, svgOpacity, AreaAlphaAbove)) << svg.toStdString();
    EXPECT_TRUE(states(svg, svgOpacity, AreaAlphaBelow));
    EXPECT_TRUE(svg.contains("fill=\"#c00000\""));
    const QByteArray pdf = Graph->VectorPicture(pkPdf);
    EXPECT_TRUE(states(pdf, pdfOpacity, AreaAlphaAbove));
    EXPECT_TRUE(states(pdf, pdfOpacity, AreaAlphaBelow));
}

TEST_F(AreaTest, GoesWithItsFunctionsFormulaItsParametersOrItsDeletion) {
    // The parameters belong to series item 0. With A = 2 the formula is 2x, whose integral over 0
    // … 1 is 1.
    Graph->SetParameter(0, "A", 2);
    Graph->SetParameter(0, "B", 1);
    Graph->Series().GetItem(0).SetFormula(0, "a*x");
    const TAreaRequest request{0, 0, 1};

    Graph->SetArea(request);
    EXPECT_NEAR(double(Graph->AreaIntegral()->Value), 1, 1e-15);
    // Only a parameter the formula names drops the area. Setting A back to 2 does not restore it,
    // even after a render.
    Graph->SetParameter(0, "B", 5); // a parameter the formula does not name
    EXPECT_EQ(Graph->Area(), request);
    Graph->SetParameter(0, "A", 3);
    EXPECT_FALSE(Graph->Area());
    Graph->SetParameter(0, "A", 2); // gone for good, not back with the old value
    Graph->Render();
    EXPECT_FALSE(Graph->Area());

    Graph->SetArea(request);
    // Hiding the function and setting the identical formula again both keep the area. A different
    // formula drops it, and going back to "a*x" does not bring it back.
    Graph->Series().GetItem(0).SetVisible(false); // hidden: kept, not drawn
    EXPECT_EQ(Graph->Area(), request);
    Graph->Series().GetItem(0).SetFormula(0, "a*x"); // the same text again: kept
    EXPECT_EQ(Graph->Area(), request);
    Graph->Series().GetItem(0).SetFormula(0, "x^2");
    EXPECT_FALSE(Graph->Area());
    Graph->Series().GetItem(0).SetFormula(0, "a*x");
    EXPECT_FALSE(Graph->Area());

    Graph->SetArea(request);
    // Deleting the function drops both the area and its integral.
    Graph->Series().Delete(0);
    EXPECT_FALSE(Graph->Area());
    EXPECT_EQ(Graph->AreaIntegral(), nullptr);
}

// sin(1/x) from 1e-5 takes a quarter of a second and more: the window does not wait for it.
TEST_F(AreaTest, AnIntegralThatTakesLongIsComputedAsideAndArrivesLater) {
    Graph->Series().GetItem(0).SetFormula(0, "sin(1/x)");
    const TAreaRequest slow{0, 1e-5L, 1};
    // The spy records each AreaIntegralReady signal. The area is set at once, while the integral
    // stays null and AreaPending is true until the signal comes; the wait allows up to 120 s.
    QSignalSpy ready(Graph.get(), &TGraph::AreaIntegralReady);
    Graph->SetArea(slow);
    EXPECT_EQ(Graph->Area(), slow); // shaded at once
    EXPECT_TRUE(Graph->AreaPending());
    EXPECT_EQ(Graph->AreaIntegral(), nullptr);
    ASSERT_TRUE(ready.wait(120000));
    EXPECT_FALSE(Graph->AreaPending());
    ASSERT_NE(Graph->AreaIntegral(), nullptr);
    EXPECT_NEAR(double(Graph->AreaIntegral()->Value), 0.50406706, 1e-7);

    // A newer request stops the one under way: only the newer result arrives.
    ready.clear();
    const TAreaRequest other{0, 1e-5L, 0.5L};
    // The first request is replaced before it finishes. The single signal must carry the result
    // for 1e-5 … 0.5, matching a direct Integrate of sin(1/x) to 1e-12.
    Graph->SetArea(TAreaRequest{0, 2e-5L, 1});
    Graph->SetArea(other);
    ASSERT_TRUE(ready.wait(120000));
    EXPECT_EQ(Graph->Area(), other);
    ASSERT_NE(Graph->AreaIntegral(), nullptr);
    EXPECT_NEAR(
        double(Graph->AreaIntegral()->Value),
        double(
            Integrate([](long double x) -> std::optional<long double> { return std::sin(1 / x); },
                      1e-5L, 0.5L)
                .Value),
        1e-12);
    EXPECT_EQ(ready.count(), 1);

    // Cleared, or its function changed, while under way: nothing arrives.
    ready.clear();
    // Set, cleared, set again, and then made stale by a new formula: no signal may arrive within
    // 1.5 s, and the area is gone.
    Graph->SetArea(slow);
    Graph->SetArea(std::nullopt);
    Graph->SetArea(slow);
    Graph->Series().GetItem(0).SetFormula(0, "sin(2/x)");
    EXPECT_FALSE(ready.wait(1500));
    EXPECT_FALSE(Graph->Area());
}

TEST_F(AreaTest, RefusesWhatHasNoAreaAndKeepsTheShownOne) {
    // Items 1 (parametric), 2 (no formula) and 3 (a formula that does not parse), index 4 past the
    // end, index -1, and an infinite or NaN end are each refused with an Exception, and the area
    // already shown stays.
    TFunction& p = Graph->Series().Add();
    p.SetParametric(true);
    p.SetFormula(0, "cos(t)");
    p.SetFormula(1, "sin(t)");
    Graph->Series().Add(); // no formula
    AddFunction(*Graph, "x+(", 0xFF0000);
    const TAreaRequest shown{0, 1, 2};
    Graph->SetArea(shown);
    const TAreaRequest bad[] = {{1, 0, 1},  {2, 0, 1},        {3, 0, 1},  {4, 0, 1},
                                {-1, 0, 1}, {0, 0, INFINITY}, {0, NAN, 1}};
    for (const TAreaRequest& r : bad) {
        SCOPED_TRACE(r.Function);
        EXPECT_THROW(Graph->SetArea(r), Exception);
        EXPECT_EQ(Graph->Area(), shown);
    }
}

TEST(AreaText, StatusAndStripTexts) {
    // Builds an integral with Where at 0, which is the x that the divergent and undefined texts
    // name.
    const auto integral = [](TIntegralStatus Status, long double Value, long double Error,
                             long double Positive, long double Negative) {
        TIntegral i;
        i.Status = Status;
        i.Value = Value;
        i.Error = Error;
        i.Positive = Positive;
        i.Negative = Negative;
        i.Where = 0;
        return i;
    };
    const struct {
        TIntegral Integral;
        const char* Status;
        const char* Strip;
    } rows[] = {
        {integral(TIntegralStatus::Done, 2, 0, 2, 0), "площадь на [0,5; -3] = 2", "площадь = 2"},
        {integral(TIntegralStatus::Done, 1.0L / 3, 0, 0.5, -1.0L / 6),
         "площадь на [0,5; -3] = 0,333333333333333 (над осью 0,5, под осью -0,1666666667)",
         "площадь = 0,3333333333"},
        {integral(TIntegralStatus::Inaccurate, 1.23456789, 0.0021, 1.23456789, 0),
         "площадь на [0,5; -3] = 1,2346 ± 0,0021", "площадь = 1,2346 ± 0,0021"},
        {integral(TIntegralStatus::Divergent, 0, 0, 0, 0),
         "площадь на [0,5; -3]: интеграл расходится около x = 0", "интеграл расходится"},
        {integral(TIntegralStatus::Undefined, 0, 0, 0, 0),
         "площадь на [0,5; -3]: функция не определена около x = 0", "интеграл не определён"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.Status);
        // The ends appear in the given order, 0.5 then -3, with the separator passed in. A Done
        // value whose parts are both nonzero adds them in parentheses, with the value to 15
        // significant digits and the parts to 10. The strip text uses 10 digits, and an inaccurate
        // value is rounded here to the error's four decimals.
        EXPECT_EQ(AreaStatusText(0.5, -3, r.Integral, ','), r.Status);
        EXPECT_EQ(AreaStripText(r.Integral, ','), r.Strip);
    }
    // Only the separator argument changes between the two texts: the same value comes out with a
    // point.
    EXPECT_EQ(AreaStripText(rows[1].Integral, '.'), "площадь = 0.3333333333");
}

} // namespace
