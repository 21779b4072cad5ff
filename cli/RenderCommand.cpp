// curvana-cli render: draws a function list into a picture file, without a display.
#include "cli/Commands.h"

#include "graph/Graph.h"
#include "graph/MainGraphSettings.h"
#include "graph/model/FunctionListFile.h"
#include "graph/model/Parameters.h"
#include "platform/core/DecimalSeparator.h"
#include "platform/core/Exception.h"
#include "platform/core/NumberText.h"

#include <QApplication>
#include <QFileInfo>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const char* const RenderUsage =
    "curvana-cli render LIST.ini -o OUT [--size WxH] [--view XMIN,YMIN,XMAX,YMAX]\n"
    "       [--format bmp|jpg|gif|png|svg|pdf] [--no-coords] [--decimal-separator C] [--breaks]";

// Pictures larger than this on either side are refused rather than allocated.
constexpr int MaxPictureSide = 16384;

struct RenderOptions {
    std::string List;
    std::string Output;
    int Width = 690;
    int Height = 460;
    TViewRect View = MakeViewRect(-10, -10, 10, 10);
    int Kind = -1; // from the extension when not given
    bool NoCoords = false;
    bool Breaks = false; // curves not joined across poles and jumps
    char Separator = 0;
};

bool ReadInt(const std::string& text, int& value) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

bool ReadSize(const std::string& text, int& width, int& height) {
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
        const size_t comma = i < 3 ? text.find(',', start) : text.size();
        if (comma == std::string::npos ||
            !ParseReal(std::string_view(text).substr(start, comma - start), edges[i], '.'))
            return false;
        start = comma + 1;
    }
    view = MakeViewRect(edges[0], edges[1], edges[2], edges[3]);
    return view.XMin != view.XMax && view.YMin != view.YMax;
}

int KindOfName(std::string name) {
    for (char& c : name)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (name == "bmp") return pkBmp;
    if (name == "jpg" || name == "jpeg") return pkJpeg;
    if (name == "gif") return pkGif;
    if (name == "png") return pkPng;
    if (name == "svg") return pkSvg;
    if (name == "pdf") return pkPdf;
    return -1;
}

// Fills options from the arguments; an empty string on success, else what is wrong.
std::string ReadOptions(const Arguments& args, RenderOptions& options) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == "-o" || arg == "--output") {
            if (!hasValue) return arg + " needs a file name";
            options.Output = args[++i];
        } else if (arg == "--size") {
            if (!hasValue || !ReadSize(args[++i], options.Width, options.Height))
                return "--size needs WIDTHxHEIGHT, each 1 to " + std::to_string(MaxPictureSide);
        } else if (arg == "--view") {
            if (!hasValue || !ReadView(args[++i], options.View))
                return "--view needs XMIN,YMIN,XMAX,YMAX with a point as decimal separator "
                       "and a rectangle of some width and height";
        } else if (arg == "--format") {
            if (!hasValue || (options.Kind = KindOfName(args[++i])) < 0)
                return "--format needs bmp, jpg, gif, png, svg or pdf";
        } else if (arg == "--no-coords") {
            options.NoCoords = true;
        } else if (arg == "--breaks") {
            options.Breaks = true;
        } else if (arg == "--decimal-separator") {
            if (!hasValue || args[i + 1].size() != 1)
                return "--decimal-separator needs one character";
            options.Separator = args[++i][0];
        } else if (options.List.empty() && !arg.empty() && arg[0] != '-') {
            options.List = arg;
        } else {
            return "unexpected argument: " + arg;
        }
    }
    if (options.List.empty()) return "no function list";
    if (options.Output.empty()) return "no output file (-o OUT)";
    if (options.Kind < 0) {
        const int fromExtension =
            KindOfName(QFileInfo(QString::fromStdString(options.Output)).suffix().toStdString());
        options.Kind = fromExtension < 0 ? pkBmp : fromExtension;
    }
    return std::string();
}

int Failure(const std::string& message) {
    std::fprintf(stderr, "curvana-cli: %s\n", message.c_str());
    return ExitFailure;
}

} // namespace

int RunRender(const Arguments& args, int argc, char** argv) {
    RenderOptions options;
    const std::string problem = ReadOptions(args, options);
    if (!problem.empty()) return UsageError(problem, RenderUsage);
    if (options.Separator) SetDecimalSeparator(options.Separator);

    const QFileInfo list(QString::fromStdString(options.List));
    if (!list.isFile() || !list.isReadable())
        return Failure("cannot read the function list " + options.List);

    // A picture needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);

    TGraph graph;
    ApplyMainGraphSettings(graph);
    TParameterList parameters(graph);
    try {
        LoadFunctionList(options.List, graph.Series(), parameters);
    } catch (const Exception& error) {
        return Failure(options.List + ": " + error.Message);
    }
    graph.SetShowCoords(!options.NoCoords);
    graph.SetShowBreaks(options.Breaks);
    graph.resize(options.Width, options.Height);
    graph.SetView(options.View);
    try {
        graph.SavePicture(QString::fromStdString(options.Output), options.Kind);
    } catch (const Exception& error) {
        return Failure(error.Message);
    }
    return ExitOk;
}
