/*
 * Creates the model's f(x) and y(t) evaluators and its series; the destructor frees them.
 */
#include "graph/GraphModel.h"

#include "expr/TreeParser.h"
#include "graph/model/Series.h"

TGraphModel::TGraphModel()
    : Parser(std::make_unique<TTreeParser>()), ParserY(std::make_unique<TTreeParser>()),
      Series(std::make_unique<TSeries>()) {}

TGraphModel::~TGraphModel() = default;
