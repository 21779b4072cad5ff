// "developer.ini": the duration of the zoom animation.
#pragma once

#include <string>

// The zoom time in milliseconds from the text of "developer.ini" (section "Developer", key
// "ZoomTime"): 200 when the key is missing or is no whole number from 0 to 10000.
int ZoomTimeFromDeveloperIni(const std::string& Text);
