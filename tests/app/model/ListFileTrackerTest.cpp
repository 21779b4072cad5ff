/*
 * Tests TListFileTracker, which keeps the one list file the current work belongs to, and
 * ListCaption, which builds the window title from an application name, that file and a changed
 * flag. The steps run on one tracker in order, so each expected file depends on the steps before
 * it.
 */
#include "app/model/ListFileTracker.h"

#include <gtest/gtest.h>

namespace {

using TFiles = std::vector<std::string>;

TEST(ListFileTracker, TheWorkBelongsToTheOneFileLastLoadedWholeOrSaved) {
    TListFileTracker files;
    EXPECT_FALSE(files.File()); // the start lists are nobody's file

    struct Step {
        const char* What;
        // A step with an empty Loaded and a Saved of nullptr is a load of no files.
        TFiles Loaded; // empty: a save into Saved
        bool Whole;
        const char* Saved;
        std::optional<std::string> Expected;
    };
    const Step steps[] = {
        {"one file loaded", {"/home/u/a.ini"}, true, nullptr, "/home/u/a.ini"},
        {"a cancelled load changes nothing", {}, true, nullptr, "/home/u/a.ini"},
        {"two files at once: neither holds the list",
         {"/x/b.ini", "/x/c.ini"},
         true,
         nullptr,
         std::nullopt},
        {"saved under a name", {}, false, "/x/saved.ini", "/x/saved.ini"},
        {"a load that failed half way", {"/x/broken.ini"}, false, nullptr, std::nullopt},
        {"saved again", {}, false, "/x/again.ini", "/x/again.ini"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.What);
        // A step with Saved set saves under that name. Otherwise it is a load: no files changes
        // nothing, more than one file leaves no file, and a load that was not whole leaves no
        // file.
        if (s.Saved)
            files.Saved(s.Saved);
        else
            files.Loaded(s.Loaded, s.Whole);
        EXPECT_EQ(files.File(), s.Expected);
    }
}

TEST(ListFileTracker, CaptionNamesTheFileAndMarksChanges) {
    struct Case {
        std::optional<std::string> File;
        bool Changed;
        const char* Expected;
    };
    const Case cases[] = {
        {std::nullopt, false, "Curvana"},
        {std::nullopt, true, "Curvana*"},
        {"/home/u/списки/синус.ini", false, "Curvana — синус.ini"},
        {"/home/u/list.ini", true, "Curvana — list.ini*"},
        {"list.ini", true, "Curvana — list.ini*"},
    };
    // Only the file name after the last directory is shown after a dash, and a '*' is appended
    // when changed; with no file the title is the application name alone.
    for (const Case& c : cases)
        EXPECT_EQ(ListCaption("Curvana", c.File, c.Changed), c.Expected);
}

} // namespace
