// What the graph needs of the function list control that shows its series.
#pragma once

class TGraph;

class TGraphListBinding {
public:
    virtual ~TGraphListBinding() = default;

    // The series changed: rebuild every line.
    virtual void RebuildItems() = 0;

    // The graph is being destroyed; forget it if it is the bound one.
    virtual void GraphDestroyed(TGraph& Graph) = 0;
};
