// The name the grid and number painters take the picture settings by.
#pragma once

#include "graph/PictureSettings.h"

using TGraphLook = TPictureSettings;
