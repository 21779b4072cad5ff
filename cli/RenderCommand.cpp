// curvana-cli render: draws a function list into a picture file, without a display.
#include "cli/CliText.h"
#include "cli/Commands.h"
#include "cli/OutputFile.h"

#include "expr/TreeParser.h"
#include "graph/Graph.h"
#include "graph/MainGraphSettings.h"
#include "graph/PictureFiles.h"
#include "graph/model/FunctionListFile.h"
#include "graph/model/Parameters.h"
#include "graph/model/Series.h"
#include "platform/core/DecimalSeparator.h"
#include "platform/core/Exception.h"
#include "platform/core/NumberText.h"
#include "platform/core/RuntimeFolder.h"
#include "platform/qt/Canvas.h"

#include <QApplication>
#include <charconv>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <unistd.h>

namespace {

// Used for --help and appended to every command-line problem.
const char* const RenderUsage =
    "curvana-cli render LIST.ini -o OUT [--size WxH] [--view XMIN,YMIN,XMAX,YMAX]\n"
    "       [--format bmp|jpg|gif|png|svg|pdf] [--no-coords] [--strict] [--breaks]\n"
    "       [--decimal-separator .|,]";

// Pictures larger than this on either side are refused rather than allocated.
constexpr int MaxPictureSide = 16384;

// The defaults give a 690×443 picture of [-10, 10] × [-10, 10]. Kind stays -1 until --format or
// the output extension sets it. A Separator of 0 leaves the decimal separator as it is.
struct RenderOptions {
    std::string List;
    std::string Output;
    int Width = 690;
    int Height = 443;
    TViewRect View = MakeViewRect(-10, -10, 10, 10);
    int Kind = -1; // from the extension when not given
    bool NoCoords = false;
    bool Strict = false;
    bool Breaks = false; // curves not joined across poles and jumps
    char Separator = 0;
};

// The whole text must be an integer, so "12a" fails. A negative number parses here, and the size
// bounds in ReadSize then refuse it.
bool ReadInt(const std::string& text, int& value) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

bool ReadSize(const std::string& text, int& width, int& height) {
    // The text is split at the first 'x' or 'X': "640x480" gives 640 and 480. "640x" fails because
    // the empty height does not parse.
    const size_t x = text.find_first_of("xX");
    return x != std::string::npos && ReadInt(text.substr(0, x), width) &&
           ReadInt(text.substr(x + 1), height) && width >= 1 && height >= 1 &&
           width <= MaxPictureSide && height <= MaxPictureSide;
}

// Four reals with a point, separated by commas; the rectangle must have an extent.
bool ReadView(const std::string& text, TViewRect& view) {
    long double edges[4];
    size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        // The fourth edge runs to the end of the text. For "-5,-3,5,3" the edges are -5, -3, 5 and
        // 3.
        const size_t comma = i < 3 ? text.find(',', start) : text.size();
        if (comma == std::string::npos ||
            !ParseReal(std::string_view(text).substr(start, comma - start), edges[i], '.'))
            return false;
        start = comma + 1;
    }
    view = MakeViewRect(edges[0], edges[1], edges[2], edges[3]);
    // Only equal edges on either axis are refused here.
    return view.XMin != view.XMax && view.YMin != view.YMax;
}

// The picture kind of a format's name ("png", "JPEG"), -1 for none.
int KindOfFormat(const std::string& Name) {
    // The name is given a file-name prefix so that the extension lookup also reads a bare format
    // name: "png" becomes "picture.png".
    return PictureKindOfName(QStringLiteral("picture.") + QString::fromStdString(Name), -1);
}

// Fills options from the arguments; an empty string on success, else what is wrong.
std::string ReadOptions(const Arguments& args, RenderOptions& options) {
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        // After "--" nothing counts as an option, so a list whose name starts with '-' can follow
        // it.
        const bool isOption = !optionsEnded && !arg.empty() && arg[0] == '-';
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (isOption && (arg == "-o" || arg == "--output")) {
            if (!hasValue) return "после " + arg + " нужно имя файла";
            options.Output = args[++i];
        } else if (isOption && arg == "--size") {
            if (!hasValue || !ReadSize(args[++i], options.Width, options.Height))
                return "после --size нужно ШИРИНАxВЫСОТА, каждое от 1 до " +
                       std::to_string(MaxPictureSide);
        } else if (isOption && arg == "--view") {
            if (!hasValue || !ReadView(args[++i], options.View))
                return "после --view нужно XMIN,YMIN,XMAX,YMAX с точкой как десятичным "
                       "разделителем, прямоугольник ненулевой ширины и высоты";
        } else if (isOption && arg == "--format") {
            // A name that is not a format sets Kind to -1 and fails here.
            if (!hasValue || (options.Kind = KindOfFormat(args[++i])) < 0)
                return "после --format нужно bmp, jpg, gif, png, svg или pdf";
        } else if (isOption && arg == "--no-coords") {
            options.NoCoords = true;
        } else if (isOption && arg == "--breaks") {
            options.Breaks = true;
        } else if (isOption && arg == "--strict") {
            options.Strict = true;
        } else if (isOption && arg == "--decimal-separator") {
            if (!hasValue || !ReadDecimalSeparator(args[++i], options.Separator))
                return "после --decimal-separator нужна точка или запятая";
        } else if (!isOption && options.List.empty() && !arg.empty()) {
            options.List = arg;
        } else {
            return "лишний аргумент: " + arg;
        }
    }
    if (options.List.empty()) return "не задан список функций";
    if (options.Output.empty()) return "не задан файл рисунка (-o ФАЙЛ)";
    // The output's extension is used only when --format did not set a kind.
    if (options.Kind < 0) {
        options.Kind = PictureKindOfName(QString::fromStdString(options.Output), -1);
        if (options.Kind < 0)
            return "по имени «" + options.Output +
                   "» не понять формат рисунка: нужно расширение .bmp, .jpg, .gif, .png, .svg или "
                   ".pdf "
                   "либо --format";
    }
    // SameFile is false while the output does not exist yet, so this refuses only writing the
    // picture over the list file itself.
    if (SameFile(options.List, options.Output))
        return "файл рисунка «" + options.Output + "» — это сам список функций";
    return std::string();
}

// Rows the exported picture leaves out of the control when the coordinates strip is shown.
int StripRowsCut() {
    // A 64×64 probe with the strip shown reports how many rows its exported picture has lost,
    // which is the height the strip takes.
    TGraph probe;
    probe.resize(64, 64);
    probe.SetShowCoords(true);
    return 64 - probe.ExportedPicture().height();
}

// Reports every function whose formula the graph cannot build; the count reported.
int ReportFormulas(const std::string& list, const TListLoadNotes& notes, const TSeries& series,
                   const TParameterList& parameters) {
    // Every parameter is registered with the value 0, so formulas that name parameters can be
    // built.
    TTreeParser parser;
    for (int j = 0; j < parameters.Count(); ++j) {
        try {
            // A name that SetVariable rejects is skipped, and any formula that uses it is reported
            // below.
            parser.SetVariable(parameters.Item(j).Name, 0);
        } catch (const Exception&) {
        }
    }
    // The parser refuses a text that failed last time at once, without a message: the message
    // is the one that text gave then.
    std::string lastProblem;
    const auto buildProblem = [&](const std::string& text) -> std::string {
        if (text.empty()) return "формула пуста";
        try {
            if (!parser.SetText(text)) return lastProblem;
        } catch (const Exception& error) {
            lastProblem = error.Message;
            return lastProblem;
        }
        return std::string();
    };
    int reported = 0;
    // Bounded by both counts, so the key at position i always exists for function i.
    for (int i = 0; i < series.Count() && i < static_cast<int>(notes.FunctionKeys.size()); ++i) {
        const TFunction& function = series.GetItem(i);
        std::string problem = buildProblem(function.Prepared());
        // The Y formula of a parametric function is checked only when its X formula builds.
        if (problem.empty() && function.Parametric()) problem = buildProblem(function.PreparedY());
        if (problem.empty()) continue;
        Failure(list + ", " + notes.FunctionKeys[static_cast<size_t>(i)] + ": " + problem);
        ++reported;
    }
    return reported;
}

} // namespace

int RunRender(const Arguments& args, int argc, char** argv, TOutput& out) {
    if (AsksForHelp(args)) return PrintUsage(RenderUsage, out);
    RenderOptions options;
    const std::string problem = ReadOptions(args, options);
    if (!problem.empty()) return UsageError(problem, RenderUsage);
    // The separator is set before the list is loaded and any number is formatted.
    if (options.Separator) SetDecimalSeparator(options.Separator);

    // An unreadable list is reported before Qt is started.
    if (std::string reason = ReadProblem(options.List); !reason.empty())
        return Failure("не удалось прочитать список функций «" + options.List + "»: " + reason);

    // A picture needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    TRuntimeFolder runtimeFolder("curvana-cli");
    // Created before any TGraph, which is a widget needing an application object.
    QApplication application(argc, argv);

    TGraph graph;
    ApplyMainGraphSettings(graph);
    TParameterList parameters(graph);
    TListLoadNotes notes;
    int reported = 0;
    try {
        LoadFunctionList(options.List, graph.Series(), parameters, &notes);
    } catch (const Exception& error) {
        // A load that throws after noting problems goes on, so those problems are reported and
        // whatever loaded is still drawn.
        if (notes.Problems.empty()) return Failure(options.List + ": " + error.Message);
    }
    for (const auto& [key, what] : notes.Problems) {
        Failure(options.List + ", " + key + ": " + what);
        ++reported;
    }
    // A list with neither section is reported but still drawn, which gives an empty graph.
    if (!notes.HasFunctions && !notes.HasParameters) {
        Failure(options.List +
                ": в файле нет ни раздела «Functions», ни раздела «Parametrs» — рисовать нечего");
        ++reported;
    }
    // Reported problems change the exit status only with --strict.
    reported += ReportFormulas(options.List, notes, graph.Series(), parameters);

    // The picture is drawn with the strip when it is shown and the strip then cut off, so the
    // control is that much taller than the picture. The picture is a view on the rows of the
    // one full-size buffer, never a copy.
    graph.SetShowCoords(!options.NoCoords);
    graph.SetShowBreaks(options.Breaks);
    // If the strip takes 20 rows, a requested height of 443 gives a 463-row control and buffer.
    const int cut = options.NoCoords ? 0 : StripRowsCut();
    const int width = options.Width;
    const int height = options.Height + cut;
    if (options.Kind == pkSvg || options.Kind == pkPdf) {
        graph.resize(width, height);
        graph.SetView(options.View);
        const QByteArray data = graph.VectorPicture(options.Kind);
        // An empty encoding is treated as a lack of memory.
        if (data.isEmpty()) return Failure(OutOfMemoryMessage);
        if (std::string reason =
                WriteWholeFile(options.Output, std::string_view(data.data(), data.size()));
            !reason.empty())
            return Failure("не удалось записать рисунок в файл «" + options.Output +
                           "»: " + reason);
        return reported > 0 && options.Strict ? ExitFailure : ExitOk;
    }
    // Four bytes per RGB32 pixel. Width and height are widened before multiplying, so even 16384 ×
    // 16384 plus the strip stays exact in size_t.
    const qsizetype rowBytes = qsizetype(width) * 4;
    // The nothrow new returns null for a buffer that cannot be allocated, rather than throwing
    // bad_alloc up to main.
    std::unique_ptr<uchar[]> pixels(new (std::nothrow) uchar[size_t(rowBytes) * size_t(height)]);
    if (!pixels) return Failure(OutOfMemoryMessage);
    {
        QImage buffer(pixels.get(), width, height, rowBytes, QImage::Format_RGB32);
        TCanvas canvas(buffer);
        graph.SetView(options.View);
        graph.DrawPicture(canvas);
    }
    // Same row stride, fewer rows: the picture covers the first options.Height rows of the buffer
    // and leaves out the last `cut` rows.
    const QImage picture(static_cast<const uchar*>(pixels.get()), width, options.Height, rowBytes,
                         QImage::Format_RGB32);
    const QByteArray data = EncodeRaster(picture, options.Kind);
    if (data.isEmpty()) return Failure(OutOfMemoryMessage);
    if (std::string reason =
            WriteWholeFile(options.Output, std::string_view(data.data(), data.size()));
        !reason.empty())
        return Failure("не удалось записать рисунок в файл «" + options.Output + "»: " + reason);
    // With --strict, reported problems give ExitFailure even though the picture was written.
    return reported > 0 && options.Strict ? ExitFailure : ExitOk;
}
