/*
 * Writes one built-in font file into a folder so it appears whole or not at all. The bytes go to a
 * fresh temporary file that mkstemp makes beside the target, are flushed with fsync, and the file
 * is then renamed over the target; any failed step removes the temporary file.
 */
#include "LoadResources.h"
#include "FontData.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

bool WriteAll(int Fd, const unsigned char* Data, size_t Size) {
    while (Size > 0) {
        const ssize_t Written = write(Fd, Data, Size);
        if (Written < 0) {
            // A call interrupted before writing anything is retried; partial writes continue from
            // where they stopped.
            if (errno == EINTR) continue;
            return false;
        }
        Data += Written;
        Size -= static_cast<size_t>(Written);
    }
    return true;
}

} // namespace

extern "C" bool LoadResources(int32_t Kind, const char* Folder) {
    TFontBytes Bytes{};
    const char* Name = nullptr;
    switch (Kind) {
    case 1:
        Bytes = SansFontBytes();
        Name = "Verdancv.ttf";
        break;
    case 2:
        Bytes = SerifFontBytes();
        Name = "Seriffcv.fon";
        break;
    default:
        return false;
    }
    try {
        std::string Path = Folder ? Folder : "";
        if (!Path.empty() && Path.back() != '/') Path += '/';
        Path += Name;
        std::string Temporary = Path + ".XXXXXX";
        const int Fd = mkstemp(Temporary.data());
        if (Fd < 0) return false;
        const bool Written = WriteAll(Fd, Bytes.Data, Bytes.Size) && fsync(Fd) == 0;
        const bool Closed = close(Fd) == 0;
        // The rename runs only when writing, flushing and closing all succeeded, and it replaces
        // an older file in one step.
        if (Written && Closed && rename(Temporary.c_str(), Path.c_str()) == 0) return true;
        unlink(Temporary.c_str());
        return false;
    } catch (...) {
        return false; // out of memory: nothing may unwind into the caller
    }
}
