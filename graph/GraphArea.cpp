// The graph's shaded area under a curve: the request, its integral, the check that it still
// fits its function, the shading in the picture and the strip's text over it.
#include "graph/Graph.h"

#include "analysis/FormulaFunction.h"
#include "analysis/Integrate.h"
#include "expr/FormulaAdvice.h"
#include "expr/TreeParser.h"
#include "graph/AreaPainter.h"
#include "graph/AreaText.h"
#include "graph/AreaWorker.h"
#include "graph/QueuedPost.h"
#include "graph/model/Series.h"
#include "platform/core/DecimalSeparator.h"
#include "platform/core/Exception.h"

#include <algorithm>
#include <cctype>
#include <cmath>

// The shaded area, with what it was computed from.
struct TGraphArea {
    TAreaRequest Request;
    std::string Prepared;        // the function's formula then
    TParameterValues Parameters; // the parameters it names, with their values then
    TIntegral Integral;
    unsigned Job = 0; // the worker's job while the integral is computed there; 0 when done
};

namespace {

// Works on its own copy of Text; the cast to unsigned char keeps bytes above 127 from reaching
// std::toupper as negative values.
std::string Upper(std::string Text) {
    std::transform(Text.begin(), Text.end(), Text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return Text;
}

bool NameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Whether Name stands in Text as a name of its own (not inside a longer one); both upper case.
bool NamesIt(const std::string& Text, const std::string& Name) {
    // Every occurrence is tried, the search resuming one past the last start; for Name "A" in Text
    // "AB+A" the match at 0 is rejected because B follows, and the one at 3 counts because it ends
    // the text.
    for (size_t at = Text.find(Name); at != std::string::npos; at = Text.find(Name, at + 1)) {
        const size_t end = at + Name.size();
        if ((at == 0 || !NameChar(Text[at - 1])) && (end == Text.size() || !NameChar(Text[end])))
            return true;
    }
    return false;
}

// The parameters of the graph's evaluator (all of them, or those Prepared names).
TParameterValues ParametersOf(const TTreeParser& Parser, const std::string* Prepared) {
    TParameterValues values;
    const std::string text = Prepared ? Upper(*Prepared) : std::string();
    // X and T are skipped as the arguments; with Prepared given, a parameter is kept only when its
    // name stands alone in the formula, compared in upper case, and each value is read from its
    // cell at this moment.
    for (const auto& [name, cell] : Parser.Builder.Variables) {
        if (name == "X" || name == "T") continue;
        if (Prepared && !NamesIt(text, Upper(name))) continue;
        values.emplace_back(name, *cell);
    }
    return values;
}

bool SameValues(const TParameterValues& A, const TParameterValues& B) {
    // The comparison depends on order, which matches here because both lists come from the same
    // walk over the parser's variables.
    if (A.size() != B.size()) return false;
    for (size_t i = 0; i < A.size(); ++i)
        if (A[i].first != B[i].first || !(A[i].second == B[i].second)) return false;
    return true;
}

} // namespace

// An empty Request clears the area and cancels the worker; any other is checked, throwing
// Exception before anything changes, then integrated here or handed to the worker.
void TGraph::SetArea(const std::optional<TAreaRequest>& Request) {
    if (!Request) {
        // Clearing when there is no area returns without Changed or a repaint.
        if (!FArea) return;
        FArea.reset();
        if (FAreaWorker) FAreaWorker->Cancel();
    } else {
        // Area() reads a stale area as none, so the same request on a changed function is computed
        // again.
        if (Area() == Request) return;
        const TAreaRequest& r = *Request;
        if (r.Function < 0 || r.Function >= FModel.Series->Count())
            throw Exception("Нет функции, под которой закрасить площадь");
        const TFunction& F = FModel.Series->GetItem(r.Function);
        if (F.Parametric())
            throw Exception("Площадь считается только для обычной функции y = f(x)");
        if (F.DropsTypedCharacters()) throw Exception(DroppedCharacterMessage(F.Formula()));
        if (F.Prepared().empty()) throw Exception("У функции нет формулы");
        if (!std::isfinite(r.A) || !std::isfinite(r.B))
            throw Exception("Пределы площади должны быть конечными числами");
        auto area = std::make_shared<TGraphArea>();
        area->Request = r;
        area->Prepared = F.Prepared();
        // Only the parameters the formula names are kept, so changing another parameter leaves the
        // area current; the evaluator below still gets all of them.
        area->Parameters = ParametersOf(*FModel.Parser, &F.Prepared());
        const auto formula = std::make_shared<TFormulaFunction>(
            F.Prepared(), ParametersOf(*FModel.Parser, nullptr), TFormulaText::Prepared);
        // The lambda shares ownership of the formula, so the function stays valid while the worker
        // holds it.
        const TRealFunction f = [formula](long double x) { return formula->Value(x); };
        // A reply from an earlier job that still arrives is dropped by the job check in
        // AreaIntegrated.
        if (FAreaWorker) FAreaWorker->Cancel();
        // Without a result within AreaPatience, the function goes to the worker, made on first
        // need, whose reply comes back through the queued post to AreaIntegrated.
        if (std::optional<TIntegral> integral = IntegrateWithin(f, r.A, r.B, AreaPatience)) {
            area->Integral = std::move(*integral);
        } else {
            if (!FAreaWorker)
                FAreaWorker = std::make_unique<TAreaWorker>(
                    MakeQueuedPost(*this), [this](unsigned Job, const TIntegral& Integral) {
                        AreaIntegrated(Job, Integral);
                    });
            area->Job = FAreaWorker->Start(f, r.A, r.B);
        }
        // FArea changes only after every check has passed, so a throw keeps the previous area.
        FArea = std::move(area);
    }
    FNeedsRender = true;
    emit Changed();
    update();
}

std::optional<TAreaRequest> TGraph::Area() const {
    if (!FArea || AreaStale()) return std::nullopt;
    return FArea->Request;
}

const TIntegral* TGraph::AreaIntegral() const {
    return Area() && FArea->Job == 0 ? &FArea->Integral : nullptr;
}

bool TGraph::AreaPending() const {
    return Area() && FArea->Job != 0;
}

void TGraph::AreaIntegrated(unsigned Job, const TIntegral& Integral) {
    // A stale area is not cleared here: FArea stays until DropStaleArea, so the reply is still
    // taken.
    if (!FArea || FArea->Job != Job) return; // superseded
    auto done = std::make_shared<TGraphArea>(*FArea);
    done->Integral = Integral;
    done->Job = 0;
    FArea = std::move(done);
    emit AreaIntegralReady();
}

// Needs FArea set; the area is stale when its index has left the series, the function became
// parametric, its formula changed, or a named parameter's value changed.
bool TGraph::AreaStale() const {
    const int index = FArea->Request.Function;
    if (index < 0 || index >= FModel.Series->Count()) return true;
    const TFunction& F = FModel.Series->GetItem(index);
    return F.Parametric() || F.Prepared() != FArea->Prepared ||
           !SameValues(ParametersOf(*FModel.Parser, &F.Prepared()), FArea->Parameters);
}

void TGraph::DropStaleArea() {
    if (!FArea || !AreaStale()) return;
    FArea.reset();
    if (FAreaWorker) FAreaWorker->Cancel();
}

void TGraph::DrawShownArea(TCanvas& Canvas, const TRect& Plot, const TViewRect& View) {
    DropStaleArea();
    if (!FArea) return;
    const TFunction& F = FModel.Series->GetItem(FArea->Request.Function);
    if (!F.Visible()) return;
    try {
        // The shared parser must hold this formula before DrawArea evaluates; failing to load it
        // leaves the picture unshaded.
        if (!FModel.Parser->SetText(F.Prepared())) return;
    } catch (const std::exception&) {
        return;
    }
    DrawArea(Canvas, Plot, View, *FModel.Parser, FArea->Request.A, FArea->Request.B, F.Color());
}

std::optional<std::string> TGraph::AreaTextAt(QPoint Pixel) {
    DropStaleArea();
    if (!FArea || !FModel.Series->GetItem(FArea->Request.Function).Visible()) return std::nullopt;
    const long double x = PixelToWorldX(Pixel.x());
    // A and B may come in either order: with A = 3 and B = 1 the pixel must lie within 1..3.
    const long double lo = std::min(FArea->Request.A, FArea->Request.B);
    const long double hi = std::max(FArea->Request.A, FArea->Request.B);
    if (x < lo || x > hi) return std::nullopt;
    const auto curve = FuncRowAt(FArea->Request.Function, Pixel.x());
    if (!curve) return std::nullopt;
    // The row of y = 0; the pixel must lie between it and the curve's row, whichever is above.
    const int axis = WorldToPixel(x, 0).y();
    if (Pixel.y() < std::min(*curve, axis) || Pixel.y() > std::max(*curve, axis))
        return std::nullopt;
    if (FArea->Job != 0) return std::string(AreaPendingText);
    return AreaStripText(FArea->Integral, DecimalSeparator());
}
