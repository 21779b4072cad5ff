// Which list file the user's work belongs to, and how the main window's caption names it.
#pragma once

#include <optional>
#include <string>
#include <vector>

// The file the work was last loaded from or saved to through the tool bar's commands; the
// lists read at start (default.ini, the command line's files) are never the work's file.
class TListFileTracker {
public:
    // A load through the tool bar with the files chosen (none: cancelled, nothing changes).
    // One file read whole becomes the work's file; several files at once, or a load that
    // failed, leave the work without one, as no single file then holds the list.
    void Loaded(const std::vector<std::string>& Files, bool Whole);
    // A successful save into File.
    void Saved(const std::string& File);
    const std::optional<std::string>& File() const { return FFile; }

private:
    std::optional<std::string> FFile;
};

// Caption, then " — " and the name of the work's file without its folder when there is one,
// then "*" when the work has changes not saved.
std::string ListCaption(const std::string& Caption, const std::optional<std::string>& File,
                        bool Changed);
