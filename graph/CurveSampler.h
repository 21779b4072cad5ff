// The curves of a picture sampled on the threads of a pool and drawn in order on the calling one.
#pragma once

#include "graph/CurvePainter.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class TSamplePool;
class TTreeCustomParser;
class TFunction;

class TCurveSampler {
public:
    explicit TCurveSampler(TSamplePool& Pool);
    ~TCurveSampler();
    TCurveSampler(const TCurveSampler&) = delete;
    TCurveSampler& operator=(const TCurveSampler&) = delete;

    // Draws Curves in their order, each as DrawFunctionLine or DrawParametricCurve draws it with
    // Parser and ParserY holding its formulas: the same pixels. Parser's and ParserY's variables
    // (names and values as they are now) are what the formulas read; each thread evaluates with
    // evaluators of its own, built from the same texts and kept for the next picture while their
    // texts come again. Every formula must be one that Parser (ParserY for y(t)) reads. Many
    // curves are spread over the threads, a long one is cut into runs of columns.
    // Start, then Finish.
    void Draw(TCanvas& Canvas, const TRect& Plot, const TViewRect& View,
              const TTreeCustomParser& Parser, const TTreeCustomParser& ParserY,
              const std::vector<const TFunction*>& Curves, bool Breaks);

    // Begins sampling on the pool's workers and returns, so that the calling thread may draw
    // something else meanwhile; Finish takes part in the sampling and draws the curves. Until
    // Finish the curves must stay as they are, and so must the values of the variables.
    void Start(const TRect& Plot, const TViewRect& View, const TTreeCustomParser& Parser,
               const TTreeCustomParser& ParserY, const std::vector<const TFunction*>& Curves,
               bool Breaks);
    void Finish(TCanvas& Canvas);

private:
    struct TThreadState;
    struct TVariables;
    // A run of columns of a function, or a whole parametric curve.
    struct TTask {
        const TFunction* F;
        size_t First, Last;
        bool LastOfCurve;
    };
    void Sample(size_t Index, unsigned Thread);

    TSamplePool& Pool;
    std::vector<std::unique_ptr<TThreadState>> States; // one per thread of the pool
    std::unique_ptr<TVariables> Variables[2];          // Parser's and ParserY's
    std::vector<TCurvePath> Paths;                     // one per task, kept for their room
    uint64_t Frame = 0;
    // The started picture.
    std::vector<TTask> Tasks;
    std::unique_ptr<TColumnGrid> Grid;
    TRect Plot{};
    TViewRect View{};
    bool Breaks = false;
};
