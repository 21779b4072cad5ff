// The one export of the companion library: it writes one of the program's font files.
#pragma once

#include <cstdint>

// Writes "Verdancv.ttf" (Kind 1) or "Seriffcv.fon" (Kind 2) into Folder; an empty or null
// Folder means the current folder, and a missing final '/' is supplied. The file appears
// whole or not at all (written beside it under a temporary name, then renamed), replacing an
// older one. Returns true when the file was written; false for any other kind, a folder that
// does not exist or cannot be written, or a failed write.
extern "C" __attribute__((visibility("default"))) bool LoadResources(int32_t Kind,
                                                                     const char* Folder);
