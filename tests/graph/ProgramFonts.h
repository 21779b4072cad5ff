// The program's own faces for "Verdana" and "MS Serif" in tests that draw, registered as the
// program registers them at start, so that text and pictures are the same on every machine.
#pragma once

#include <memory>

class TFontInstaller;

// Registers both faces for its lifetime, whatever fonts the machine has; made after the
// application object and destroyed before it. A failure to register ends the test program.
class TProgramFonts {
public:
    TProgramFonts();
    ~TProgramFonts();
    TProgramFonts(const TProgramFonts&) = delete;
    TProgramFonts& operator=(const TProgramFonts&) = delete;

private:
    struct TParts;
    std::unique_ptr<TParts> Parts;
};
