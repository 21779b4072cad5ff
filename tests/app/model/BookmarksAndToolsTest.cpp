#include "app/model/DeveloperSettings.h"
#include "app/model/ToolWindowStates.h"
#include "app/model/ViewBookmarks.h"

#include <cstring>
#include <gtest/gtest.h>

TEST(ViewBookmarks, UnusedSlotsRecallTheFirstViewAndStoredViewsComeBackBitExact) {
    TViewBookmarks marks;
    EXPECT_EQ(marks.Recall(7), MakeViewRect(-10, -10, 10, 10));
    // Values with all 64 mantissa bits in use: a copy through double would lose them.
    const TViewRect odd = MakeViewRect(1.0L / 3, -2.0L / 7, 1e-4000L, 12345.678901234567891L);
    marks.Store(3, odd);
    const TViewRect back = marks.Recall(3);
    EXPECT_EQ(std::memcmp(&back.XMin, &odd.XMin, 10), 0);
    EXPECT_EQ(std::memcmp(&back.YMin, &odd.YMin, 10), 0);
    EXPECT_EQ(std::memcmp(&back.XMax, &odd.XMax, 10), 0);
    EXPECT_EQ(std::memcmp(&back.YMax, &odd.YMax, 10), 0);
    EXPECT_EQ(marks.Recall(4), MakeViewRect(-10, -10, 10, 10));
    marks.Store(10, odd); // out of range: ignored
    EXPECT_EQ(marks.Recall(-1), MakeViewRect(-10, -10, 10, 10));
}

TEST(ViewBookmarks, HotKeyIdentifiersDecode) {
    struct Case {
        int Id;
        bool Valid;
        THotKeyKind Kind;
        int Slot;
    };
    const Case cases[] = {{0, true, hkkRecall, 0},       {9, true, hkkRecall, 9},
                          {10, true, hkkStore, 0},       {19, true, hkkStore, 9},
                          {20, true, hkkToggleTools, 0}, {21, false, hkkRecall, 0},
                          {-1, false, hkkRecall, 0}};
    for (const Case& c : cases) {
        const auto key = DecodeHotKey(c.Id);
        ASSERT_EQ(key.has_value(), c.Valid) << c.Id;
        if (!key) continue;
        EXPECT_EQ(key->Kind, c.Kind) << c.Id;
        EXPECT_EQ(key->Slot, c.Slot) << c.Id;
    }
}

namespace {

// The visible windows as letters: L list, P parameters, I info; lower case when marked hidden.
std::string Picture(const TToolWindowStates& s) {
    std::string out;
    const std::pair<TToolKind, char> kinds[] = {{tkList, 'L'}, {tkParams, 'P'}, {tkInfo, 'I'}};
    for (auto [kind, letter] : kinds) {
        if (s.State(kind).Visible)
            out += letter;
        else if (s.State(kind).Marked)
            out += static_cast<char>(letter - 'A' + 'a');
        else
            out += '-';
    }
    return out;
}

} // namespace

TEST(ToolWindowStates, CtrlTabHidesAndRestores) {
    struct Step {
        const char* Action; // "tab", or "+L"/"-P": a button pressed or released
        const char* After;
    };
    const std::vector<std::vector<Step>> sequences = {
        {{"tab", "lpi"}, {"tab", "LPI"}, {"tab", "lpi"}},
        // a window shown by its button in between is no longer marked
        {{"tab", "lpi"}, {"+P", "lPi"}, {"tab", "LPI"}},
        // only visible windows are hidden; a closed one stays closed
        {{"-I", "LP-"}, {"tab", "lp-"}, {"tab", "LP-"}},
        // nothing visible and nothing marked: nothing happens
        {{"-L", "-PI"}, {"-P", "--I"}, {"-I", "---"}, {"tab", "---"}},
        // closing a marked window's button clears its mark
        {{"tab", "lpi"}, {"-L", "-pi"}, {"tab", "-PI"}},
    };
    for (const auto& sequence : sequences) {
        TToolWindowStates states;
        for (const Step& step : sequence) {
            const std::string action = step.Action;
            if (action == "tab") {
                states.CtrlTab();
            } else {
                const TToolKind kind = action[1] == 'L'   ? tkList
                                       : action[1] == 'P' ? tkParams
                                                          : tkInfo;
                states.ButtonClicked(kind, action[0] == '+');
            }
            EXPECT_EQ(Picture(states), step.After) << "after " << action;
        }
    }
}
TEST(DeveloperSettings, ZoomTimeFromTheFile) {
    struct Case {
        const char* Text;
        int ZoomTime;
    };
    const Case cases[] = {
        {"[Developer]\nZoomTime=350\n", 350},
        {"[developer]\r\nzoomtime = 0\r\n", 0},
        {"", 200},
        {"[Developer]\nZoomTime=fast\n", 200},
        {"[Developer]\nZoomTime=-5\n", 200},
        {"[Developer]\nZoomTime=99999999999999\n", 200},
        {"[Developer]\nZoomTime=12.5\n", 200},
        {"[Other]\nZoomTime=50\n", 200},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZoomTimeFromDeveloperIni(c.Text), c.ZoomTime) << c.Text;
}
