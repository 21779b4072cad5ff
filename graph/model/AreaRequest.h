// The area under a curve that the graph shades: which ordinary function, between which two x.
#pragma once

struct TAreaRequest {
    int Function = -1; // the function's index in the series
    // The ends as the user gave them: the integral runs from A to B (negative when A > B); the
    // shading covers the x between them whatever their order.
    long double A = 0;
    long double B = 0;

    friend bool operator==(const TAreaRequest&, const TAreaRequest&) = default;
};
