/*
 * Exercises the graph's parameter list against a fake host: the built-in a and b cells, adding by
 * name, case-free sorting, slider positions turned into values through expressions, change and
 * redraw counts, update brackets, deletion and the pipe-separated text form. The fixture hooks the
 * list's OnChange to count list-level changes. The host separately counts its notifications and
 * redraws and records removed names. A SeparatorGuard pins the decimal separator to a comma for
 * every fixture test, so texts such as "C=0,5" hold in any environment; single tests switch it
 * with a second, inner guard.
 */
#include "graph/model/Parameters.h"

#include "expr/ExprTree.h"
#include "platform/core/Exception.h"
#include "tests/graph/model/FakeParameterHost.h"
#include "tests/graph/model/SeparatorGuard.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

class ParametersTest : public testing::Test {
protected:
    ParametersTest() {
        // The lambda captures this, so Changes counts every list-level notification for the
        // fixture's lifetime.
        Params.OnChange = [this] { ++Changes; };
    }

    // Texts come back in list order, which the list keeps sorted, so the result doubles as an
    // order check.
    std::vector<std::string> Entries() const {
        std::vector<std::string> texts;
        for (int i = 0; i < Params.Count(); ++i)
            texts.push_back(Params.EntryText(i));
        return texts;
    }
    // Only call this with a name known to exist: an unknown name gives IndexOfName -1, which is
    // then passed to Item.
    const TParametr& Named(const std::string& name) {
        return Params.Item(Params.IndexOfName(name));
    }

    // Member order matters: Separator is built before Params and destroyed after it, and Host is
    // built before the list that takes it by reference.
    SeparatorGuard Separator{','};
    FakeParameterHost Host;
    TParameterList Params{Host};
    int Changes = 0;
};

TEST_F(ParametersTest, StartsWithAAndBOnTheGraphsBuiltInCellsAndNoSelection) {
    EXPECT_EQ(Entries(), (std::vector<std::string>{"a=1", "b=1"}));
    EXPECT_EQ(Params.Item(0).Cell, &Host.Parser.A);
    EXPECT_EQ(Params.Item(0).Cell2, &Host.ParserY.A);
    EXPECT_EQ(Params.Item(1).Cell, &Host.Parser.B);
    EXPECT_EQ(Host.Parser.B, 1);
    const TParametr& a = Params.Item(0);
    EXPECT_EQ(a.From, -10);
    EXPECT_EQ(a.To, 10);
    EXPECT_EQ(a.Expression, "a");
    EXPECT_EQ(a.Position, 1);

    // With nothing selected, the slider setters and DeleteCurrent report false and touch neither
    // the evaluators nor the redraw count.
    EXPECT_EQ(Params.Current(), nullptr);
    EXPECT_FALSE(Params.SetPosition(5));
    EXPECT_FALSE(Params.SetExpression("a*2"));
    EXPECT_FALSE(Params.DeleteCurrent());
    EXPECT_EQ(Host.Redraws, 0);
    EXPECT_EQ(Host.Parser.A, 1);
}

TEST_F(ParametersTest, AddByNameAddsNewNamesFindsOldOnesAndRefusesReservedOnes) {
    // A new name sorts in after a and b, so its index is 2; a found or refused name must not
    // notify, which keeps Changes at 1 below.
    const int c = Params.AddParameterByName("c");
    EXPECT_EQ(c, 2);
    EXPECT_EQ(Params.EntryText(c), "c=1");
    EXPECT_EQ(Host.Eval("c*3"), 3);
    EXPECT_EQ(Host.Eval("c+1", 1), 2);
    EXPECT_EQ(Changes, 1);

    EXPECT_EQ(Params.AddParameterByName("A"), 0);
    EXPECT_EQ(Params.AddParameterByName("C"), 2);
    for (const char* reserved : {"x", "Y", "e", "t", "Pi", "PI"}) {
        EXPECT_EQ(Params.AddParameterByName(reserved), -1) << reserved;
        // The out pointer is preset to a real entry so the check proves IsNewParamName clears it
        // for reserved names.
        const TParametr* existing = &Params.Item(0);
        EXPECT_FALSE(Params.IsNewParamName(reserved, &existing));
        EXPECT_EQ(existing, nullptr);
    }
    EXPECT_EQ(Params.Count(), 3);
    EXPECT_EQ(Changes, 1);
    EXPECT_EQ(Params.Current(), nullptr); // adding selects nothing
}

TEST_F(ParametersTest, NamesThatAreNoIdentifiersRaiseAndAddNothing) {
    // A blank, a leading digit, a non-ASCII letter and the empty string each raise EBadName; only
    // the message prefix is checked.
    for (const char* bad : {"my var", "2x", "ж", ""}) {
        try {
            Params.AddParameterByName(bad);
            ADD_FAILURE() << "accepted " << bad;
        } catch (const EBadName& e) {
            EXPECT_NE(e.Message.find("Недопустимое имя параметра: "), std::string::npos);
        }
    }
    EXPECT_EQ(Params.Count(), 2);
}

TEST_F(ParametersTest, EntriesStandInTheOrderOfTheirTextsWithoutRegardToCase) {
    for (const char* name : {"z", "C", "k1", "d"})
        Params.AddParameterByName(name);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"a=1", "b=1", "C=1", "d=1", "k1=1", "z=1"}));
    // A changed value renews the text in place.
    Params.SetValue(Params.IndexOfName("C"), 0.5);
    EXPECT_EQ(Params.EntryText(2), "C=0,5");
    EXPECT_EQ(Host.Eval("c"), 0.5L);
}

// Punctuation sorts before digits and digits before letters, letters without case, whatever
// order the names come in; an entry keeps its place when its value changes.
TEST(ParameterOrder, PunctuationBeforeDigitsBeforeLetters) {
    // Three permutations of the same five names, each run in a fresh list, must give one order.
    const std::vector<std::vector<std::string>> orders = {
        {"a1", "b_", "b1", "_x", "B2"},
        {"B2", "_x", "b1", "b_", "a1"},
        {"b1", "a1", "B2", "b_", "_x"},
    };
    // Comparing "a=1" with "a1=1" puts '=' before '1', so a comes first; "b_" precedes "b1" and
    // "b1" precedes "B2" for the same reason.
    const std::vector<std::string> expected = {"_x=1", "a=1",  "a1=1", "b=1",
                                               "b_=1", "b1=1", "B2=1"};
    for (const auto& names : orders) {
        // No fixture is used here, so no separator is pinned; none of the texts checked in this
        // test holds a decimal.
        FakeParameterHost host;
        TParameterList params(host);
        for (const std::string& name : names)
            params.AddParameterByName(name);
        std::vector<std::string> texts;
        for (int i = 0; i < params.Count(); ++i)
            texts.push_back(params.EntryText(i));
        EXPECT_EQ(texts, expected) << names.front();
        for (int i = 0; i < params.Count(); ++i)
            EXPECT_EQ(params.IndexOfName(params.Item(i).Name), i) << i;
        // "a1=-1000" still sorts after "a=1" and before "b=1", so the entry stays at index 2.
        params.SetValue(params.IndexOfName("a1"), -1000);
        EXPECT_EQ(params.EntryText(2), "a1=-1000");
        EXPECT_EQ(params.IndexOfName("A1"), 2);
        EXPECT_EQ(params.IndexOfName("b2"), 6);
        EXPECT_EQ(params.IndexOfName("c"), -1);
    }
}

TEST_F(ParametersTest, PositionRoundsHalvesToEven) {
    // The fourth argument is rounded half to even: 2.5 gives 2, 3.5 gives 4, -1.4 gives -1, and
    // 1e30 gives the largest int.
    EXPECT_EQ(Params.Item(Params.AddParameter("h", 0, 5, 2.5)).Position, 2);
    EXPECT_EQ(Params.Item(Params.AddParameter("i", 0, 5, 3.5)).Position, 4);
    EXPECT_EQ(Params.Item(Params.AddParameter("j", 0, 5, -1.4)).Position, -1);
    EXPECT_EQ(Params.Item(Params.AddParameter("k", 0, 5, 1e30L)).Position, 2147483647);
}

TEST_F(ParametersTest, TheSliderComputesTheValueFromTheExpression) {
    const int c = Params.AddParameterByName("c");
    Params.Select(c);
    ASSERT_EQ(Params.Current(), &Params.Item(c));
    // At the default position 1, "c/10" yields 0.1; each accepted setter triggers one redraw,
    // giving 2 below.
    ASSERT_TRUE(Params.SetExpression("c/10"));
    EXPECT_EQ(Params.EntryText(c), "c=0,1"); // position 1
    ASSERT_TRUE(Params.SetPosition(5));
    EXPECT_EQ(Params.EntryText(c), "c=0,5");
    EXPECT_EQ(Params.Item(c).Position, 5);
    EXPECT_EQ(Host.Eval("c"), 0.5L);
    EXPECT_EQ(Host.Eval("c", 1), 0.5L);
    EXPECT_EQ(Host.Redraws, 2);

    // Position -1 makes ln fail with a domain error, which yields 0 instead of an exception; both
    // setters still redraw.
    Params.SetExpression("ln(c)");
    Params.SetPosition(-1); // a domain error gives 0
    EXPECT_EQ(Params.EntryText(c), "c=0");
    EXPECT_EQ(Host.Redraws, 4);
}

TEST_F(ParametersTest, EverySetterNotifiesOncePerChangeAndNothingForTheStoredValue) {
    const int c = Params.AddParameterByName("c");
    EXPECT_EQ(Host.Notifications, 1); // an addition is a change
    Host.Notifications = 0;
    struct Step {
        const char* What;
        std::function<void()> Do;
        int Notifications; // after the step, counted from the start
        int Redraws;
    };
    // Counts are cumulative. -0 differs from 0, so both calls notify. Range, StorePosition and
    // StoreExpression notify without a redraw, and Select notifies nothing. SetPosition(4) under
    // "c*2" is one change with one redraw. The bracket folds a range, a value and an addition into
    // one of each. Deleting the unselected d notifies without a redraw.
    const Step steps[] = {
        {"value", [&] { Params.SetValue(c, 2.5L); }, 1, 1},
        {"same value", [&] { Params.SetValue(c, 2.5L); }, 1, 1},
        {"-0 after 0", [&] { Params.SetValue(c, 0.0L), Params.SetValue(c, -0.0L); }, 3, 3},
        {"range", [&] { Params.SetRange(c, -3, 30); }, 4, 3},
        {"same range", [&] { Params.SetRange(c, -3, 30); }, 4, 3},
        {"position", [&] { Params.StorePosition(c, 7); }, 5, 3},
        {"expression", [&] { Params.StoreExpression(c, "c*2"); }, 6, 3},
        {"same expression", [&] { Params.StoreExpression(c, "c*2"); }, 6, 3},
        {"selected", [&] { Params.Select(c); }, 6, 3},
        // position and value at once: one change, drawn
        {"slider", [&] { Params.SetPosition(4); }, 7, 4},
        {"slider again", [&] { Params.SetPosition(4); }, 7, 4},
        {"bracket",
         [&] {
             // The bracket closes when the lambda returns, and its single notification and redraw
             // come from that end.
             TParameterUpdate update(Params);
             Params.SetRange(c, 0, 1);
             Params.SetValue(c, 1);
             Params.AddParameterByName("d");
         },
         8, 5},
        {"deletion", [&] { Params.Delete(Params.IndexOfName("d")); }, 9, 5},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.What);
        s.Do();
        EXPECT_EQ(Host.Notifications, s.Notifications);
        EXPECT_EQ(Host.Redraws, s.Redraws);
    }
    // The value 1 set inside the bracket survives, and the position 4 from the slider steps is
    // kept.
    const TParametr& p = Params.Item(c);
    EXPECT_EQ(p.From, 0);
    EXPECT_EQ(p.To, 1);
    EXPECT_EQ(p.Expression, "c*2");
    EXPECT_EQ(p.Position, 4);
    EXPECT_EQ(Host.Eval("c"), 1);
}

TEST_F(ParametersTest, AnExpressionMayUseTheLastPositionOfAnotherParameter) {
    Params.Select(0); // a at position 1
    const int c = Params.AddParameterByName("c");
    Params.Select(c);
    Params.SetExpression("c*10+a");
    Params.SetPosition(2);
    // Position 2 gives 2*10, and a contributes 1, so c becomes 21.
    EXPECT_EQ(Host.Eval("c"), 21);
}

TEST_F(ParametersTest, ABadExpressionRaisesEveryTimeAndKeepsTheValue) {
    const int c = Params.AddParameterByName("c");
    Params.Select(c);
    // Under the default expression "c", position 4 gives the value 4 that every check below
    // expects to survive.
    Params.SetPosition(4);
    // "c²" and "с*2" with the Russian с would build as c and *2 without the dropped character.
    for (const char* text : {"c²", "с*2", "c+"}) {
        for (int attempt = 0; attempt < 2; ++attempt) {
            // A failed expression stays stored as typed, so the next attempt fails again rather
            // than passing silently.
            EXPECT_THROW(Params.SetExpression(text), Exception) << text << attempt;
            EXPECT_EQ(Params.Item(c).Expression, text);
            EXPECT_EQ(Host.Eval("c"), 4);
        }
    }
    // Moving the slider under a broken expression keeps the value too.
    Params.SetPosition(7);
    // The position is stored even though the broken expression leaves the value at 4.
    EXPECT_EQ(Params.Item(c).Position, 7);
    EXPECT_EQ(Host.Eval("c"), 4);
    // Selecting it again raises the same error; it stays selected.
    Params.Select(0);
    // Reselecting evaluates the stored expression again and throws, yet the selection has already
    // moved to c.
    EXPECT_THROW(Params.Select(c), Exception);
    EXPECT_EQ(Params.Current(), &Params.Item(c));
}

TEST_F(ParametersTest, AFloatingPointFaultRaisesAndKeepsTheValue) {
    const int c = Params.AddParameterByName("c");
    Params.Select(c);
    Params.SetPosition(3);
    // sinh of 300000 overflows, which raises EMathError; the value and its entry text stay at 3.
    EXPECT_THROW(Params.SetExpression("sinh(c*100000)"), EMathError);
    EXPECT_EQ(Host.Eval("c"), 3);
    EXPECT_EQ(Params.EntryText(c), "c=3");
}

TEST_F(ParametersTest, DeletingKeepsAAndBAndSelectsANeighbour) {
    // a and b can never be deleted, whether through the selection or by index.
    Params.Select(0);
    EXPECT_FALSE(Params.DeleteCurrent());
    EXPECT_FALSE(Params.Delete(1));
    EXPECT_EQ(Params.Count(), 2);

    Params.AddParameterByName("c");
    Params.AddParameterByName("d");
    Params.Select(3);
    ASSERT_TRUE(Params.DeleteCurrent());
    EXPECT_EQ(Host.Removed, std::vector<std::string>{"D"});
    // Removing the last entry moves the selection to the new last one, index 2.
    EXPECT_EQ(Params.CurrentIndex(), 2); // the last went, the one before it is selected
    EXPECT_EQ(Params.Current()->Name, "c");
    EXPECT_EQ(Host.Redraws, 1);
    EXPECT_THROW(Host.Eval("d"), Exception); // gone from the graph's evaluators

    // Deleting by index when that entry is selected leaves no selection, unlike DeleteCurrent.
    ASSERT_TRUE(Params.Delete(2)); // deleting the selected one directly clears the selection
    EXPECT_EQ(Params.Current(), nullptr);
}

TEST_F(ParametersTest, ParamToTextWritesTheLocaleSeparator) {
    // Fields are name, value, From, To, Expression and Position; 1/3 is written with 15
    // significant digits in the current separator.
    EXPECT_EQ(Params.ParamToText(Params.Item(0)), "a|1|-10|10|a|1");
    Params.SetValue(0, 1.0L / 3);
    EXPECT_EQ(Params.ParamToText(Params.Item(0)), "a|0,333333333333333|-10|10|a|1");
    SeparatorGuard point('.');
    EXPECT_EQ(Params.ParamToText(Params.Item(0)), "a|0.333333333333333|-10|10|a|1");
}

// ParamFromText returns 0 when every field is read, and otherwise the 1-based number of the first
// bad field: "a|x|7|8" returns 2, the value field. Fields before the bad one are applied and none
// after it.
TEST_F(ParametersTest, ParamFromTextUpdatesAddsOrSkips) {
    Params.ParamFromText("a|2|0|5|a*a|3");
    const TParametr& a = Named("a");
    EXPECT_EQ(Host.Parser.A, 2);
    EXPECT_EQ(Host.ParserY.A, 2);
    EXPECT_EQ(a.From, 0);
    EXPECT_EQ(a.To, 5);
    EXPECT_EQ(a.Expression, "a*a");
    EXPECT_EQ(a.Position, 3);
    EXPECT_EQ(Params.EntryText(0), "a=2");

    EXPECT_EQ(Params.ParamFromText("a|x|7|8"), 2); // stops at the value: nothing changes
    EXPECT_EQ(Host.Parser.A, 2);
    EXPECT_EQ(a.From, 0);

    // Blanks around fields are trimmed, the stored name keeps its own case, and fields after the
    // sixth are ignored.
    Params.ParamFromText(" B | 0,5 |-1|1| b/10 |5|ignored|more");
    const TParametr& b = Named("b");
    EXPECT_EQ(b.Name, "b");
    EXPECT_EQ(Host.Parser.B, 0.5L);
    EXPECT_EQ(b.Expression, "b/10");
    EXPECT_EQ(b.Position, 5);

    // Reserved names are skipped without an exception, so the count stays 2.
    Params.ParamFromText("pi|3");
    Params.ParamFromText("X|3");
    EXPECT_EQ(Params.Count(), 2);

    EXPECT_EQ(Params.ParamFromText("k|1,5|0|20|k/4|zz"), 6);
    const TParametr& k = Named("k");
    EXPECT_EQ(Host.Eval("k"), 1.5L);
    EXPECT_EQ(k.From, 0);
    EXPECT_EQ(k.To, 20);
    EXPECT_EQ(k.Expression, "k/4");
    EXPECT_EQ(k.Position, 1); // from the new parameter's value 1; the bad field was skipped
    EXPECT_EQ(Params.EntryText(Params.IndexOfName("k")), "k=1,5");

    EXPECT_EQ(Params.ParamFromText("m"), 0); // a name alone makes a parameter with the defaults
    EXPECT_EQ(Params.EntryText(Params.IndexOfName("m")), "m=1");
    // A malformed name raises instead of being skipped; a, b, k and m make the count 4.
    EXPECT_THROW(Params.ParamFromText("two words|1"), EBadName);
    EXPECT_EQ(Params.Count(), 4);
}

TEST_F(ParametersTest, ParamFromTextReadsEitherSeparator) {
    SeparatorGuard point('.');
    // Reading accepts a comma even when the point is the separator; writing uses the point.
    EXPECT_EQ(Params.ParamFromText("b|0,5|-1|1|b/2|5"), 0);
    EXPECT_EQ(Host.Parser.B, 0.5L);
    EXPECT_EQ(Named("b").From, -1);
    EXPECT_EQ(Named("b").Expression, "b/2");
    EXPECT_EQ(Params.EntryText(1), "b=0.5");
    EXPECT_EQ(Params.ParamFromText("b|0.25|-1|1|b|5"), 0);
    EXPECT_EQ(Host.Parser.B, 0.25L);
    // A real with both separators is no real.
    EXPECT_EQ(Params.ParamFromText("b|1,000.5|-2|2|b|5"), 2);
    // The scan stops at field 2, so neither the value nor From changes.
    EXPECT_EQ(Host.Parser.B, 0.25L);
    EXPECT_EQ(Named("b").From, -1);
}

} // namespace

// Repeated names update their first entry's value and keep its spelling, so "zeta=4" and "c=8"
// result. "b1=6" sorts before "Beta=7" because a digit precedes a letter. Nothing is notified
// until the bracket closes, and then only once.
TEST_F(ParametersTest, ABatchInAnyOrderEndsSortedWithRepeatsUpdatingTheirFirstEntry) {
    {
        TParameterUpdate update(Params);
        for (const char* line : {"zeta|3", "c|2", "Beta|7", "ZETA|4", "a|5", "b1|6", "C|8"})
            Params.ParamFromText(line);
        // Names are found while the batch is open, in any case.
        EXPECT_EQ(Params.IndexOfName("Zeta") >= 0, true);
        EXPECT_EQ(Changes, 0);
    }
    EXPECT_EQ(Changes, 1);
    const std::vector<std::string> expected = {"a=5", "b=1", "b1=6", "Beta=7", "c=8", "zeta=4"};
    EXPECT_EQ(Entries(), expected);
    EXPECT_EQ(Host.Eval("zeta"), 4);
    // Deleting the selected one inside a later batch reaches the right entry.
    TParameterUpdate update(Params);
    Params.ParamFromText("d|1");
    Params.Select(Params.IndexOfName("c"));
    EXPECT_TRUE(Params.DeleteCurrent());
    EXPECT_EQ(Params.IndexOfName("c"), -1);
    EXPECT_EQ(Params.EntryText(Params.IndexOfName("d")), "d=1");
}
