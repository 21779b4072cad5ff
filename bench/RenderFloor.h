// The clocks of the rendering benchmarks and the floor their frames are measured against.
#pragma once

#include "expr/TreeParser.h"
#include "graph/ViewRect.h"
#include "graph/model/Series.h"
#include "platform/qt/PixelRect.h"

#include <QImage>
#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>
#include <exception>

// Milliseconds of processor time of this thread: fair while other programs load the machine,
// but blind to the work of other threads.
inline double ThreadMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Milliseconds of processor time of all threads of the program together.
inline double ProcessMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Milliseconds on the wall clock: what a user waits for a frame drawn on several threads; longer
// while other programs load the machine.
inline double WallMilliseconds() {
    return std::chrono::duration<double, std::milli>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The floor of a frame, in milliseconds of this thread per round: a picture of Size filled and
// every sample the render of Series takes over Plot and View evaluated one point at a time on
// this thread, nothing drawn. Parser and ParserY must know the formulas' parameters.
inline double FloorMilliseconds(const TSeries& Series, const TRect& Plot, const TViewRect& View,
                                QSize Size, TTreeParser& Parser, TTreeParser& ParserY, int Rounds) {
    QImage picture(Size, QImage::Format_RGB32);
    long double sink = 0;
    const double start = ThreadMilliseconds();
    for (int r = 0; r < Rounds; ++r) {
        picture.fill(0xFFE8E8E0);
        for (int i = 0; i < Series.Count(); ++i) {
            const TFunction& f = Series.GetItem(i);
            try {
                Parser.SetText(f.Prepared());
                if (!f.Parametric()) {
                    const long double kx = (View.XMax - View.XMin) / (Plot.Right - Plot.Left);
                    Parser.X = View.XMin;
                    for (int px = Plot.Left; px <= Plot.Right; ++px) {
                        try {
                            sink += Parser.Evaluate();
                        } catch (const std::exception&) {
                        }
                        Parser.X += kx;
                    }
                } else {
                    ParserY.SetText(f.PreparedY());
                    const long double step =
                        (f.ParamFunc().MaxT - f.ParamFunc().MinT) / f.ParamFunc().PointCount;
                    for (int k = 0; k <= f.ParamFunc().PointCount; ++k) {
                        Parser.T = ParserY.T = f.ParamFunc().MinT + k * step;
                        sink += Parser.Evaluate() + ParserY.Evaluate();
                    }
                }
            } catch (const std::exception&) {
            }
        }
    }
    benchmark::DoNotOptimize(sink);
    return (ThreadMilliseconds() - start) / Rounds;
}
