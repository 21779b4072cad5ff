/*
 * Tracks the work's file through loads and saves, and builds the caption that names it.
 */
#include "app/model/ListFileTracker.h"

void TListFileTracker::Loaded(const std::vector<std::string>& Files, bool Whole) {
    // No files means a cancelled load, and the old file is kept.
    if (Files.empty()) return;
    if (Files.size() == 1 && Whole)
        FFile = Files.front();
    else
        FFile.reset();
}

void TListFileTracker::Saved(const std::string& File) {
    FFile = File;
}

std::string ListCaption(const std::string& Caption, const std::optional<std::string>& File,
                        bool Changed) {
    std::string text = Caption;
    if (File) {
        // Only "/" is sought, so a name with backslashes is shown whole.
        const size_t slash = File->find_last_of('/');
        text += " — " + (slash == std::string::npos ? *File : File->substr(slash + 1));
    }
    if (Changed) text += '*';
    return text;
}
