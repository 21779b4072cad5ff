/*
 * Makes a private XDG_RUNTIME_DIR for the run when none is set, and removes it when the object is
 * destroyed.
 */
#include "platform/core/RuntimeFolder.h"

#include <cstdlib>
#include <unistd.h>

TRuntimeFolder::TRuntimeFolder(const std::string& Prefix) {
    const char* given = std::getenv("XDG_RUNTIME_DIR");
    // When the variable is already set, Folder stays empty and the destructor removes nothing.
    if (given && *given) return;
    const char* tmp = std::getenv("TMPDIR");
    std::string name = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + Prefix + "-XXXXXX";
    if (::mkdtemp(name.data())) { // made with mode 0700
        Folder = name;
        ::setenv("XDG_RUNTIME_DIR", Folder.c_str(), 1);
    }
}

TRuntimeFolder::~TRuntimeFolder() {
    if (!Folder.empty()) ::rmdir(Folder.c_str());
}
