// The visible world rectangle of the graph.
#pragma once

// Defaults to all zeros, a view without extent.
struct TViewRect {
    long double XMin = 0;
    long double YMin = 0;
    long double XMax = 0;
    long double YMax = 0;

    // Equal only when all four edges are exactly equal as long double values.
    friend bool operator==(const TViewRect&, const TViewRect&) = default;
};

inline TViewRect MakeViewRect(long double XMin, long double YMin, long double XMax,
                              long double YMax) {
    return TViewRect{XMin, YMin, XMax, YMax};
}
