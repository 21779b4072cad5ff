// The settings the main window gives its graph; the command line's pictures use them too.
#pragma once

class TGraph;

// FracPartLen 0, AspectRatio 1, ColorBg 14739688, ColorGrid clSilver, FontNumb "MS Serif" of
// 13 pixels in black, MaintainRatio, panning and zooming with the right button, no function
// hint, ZoomTime 200, the cross-hair cursor, and the mouse help as the status line's text.
void ApplyMainGraphSettings(TGraph& Graph);
