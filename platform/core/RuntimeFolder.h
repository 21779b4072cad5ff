// A private runtime folder for a run that was started without one.
#pragma once

#include <string>

// Qt wants a private runtime folder (XDG_RUNTIME_DIR) and complains on standard error without
// one. When the environment names none (a script, a service, a root shell), the object makes a
// temporary folder readable by its owner only, names it in XDG_RUNTIME_DIR for the run and
// removes it when destroyed (it stays if something was left in it).
class TRuntimeFolder {
public:
    // Prefix: the start of the folder's name in TMPDIR or /tmp ("curvana-cli" gives
    // /tmp/curvana-cli-Ab12Cd).
    explicit TRuntimeFolder(const std::string& Prefix);
    ~TRuntimeFolder();
    TRuntimeFolder(const TRuntimeFolder&) = delete;
    TRuntimeFolder& operator=(const TRuntimeFolder&) = delete;

private:
    std::string Folder; // empty when the environment named one
};
