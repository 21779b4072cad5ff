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
    void Draw(TCanvas& Canvas, const TRect& Plot, const TViewRect& View,
              const TTreeCustomParser& Parser, const TTreeCustomParser& ParserY,
              const std::vector<const TFunction*>& Curves, bool Breaks);

private:
    struct TThreadState;
    struct TVariables;
    TSamplePool& Pool;
    std::vector<std::unique_ptr<TThreadState>> States; // one per thread of the pool
    std::unique_ptr<TVariables> Variables[2];          // Parser's and ParserY's
    std::vector<TCurvePath> Paths;                     // one per task, kept for their room
    uint64_t Frame = 0;
};
