// The strings of the owner-drawn list box: texts, values and the selection that follows its item.
#include "widgets/ListBox2.h"

#include "platform/core/Exception.h"

#include <QStringList>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Reads every text through Items() so that a failure shows the whole list.
QStringList Texts(const TCustomListBox2& List) {
    QStringList texts;
    for (int i = 0; i < List.Items().Count(); ++i)
        texts << List.Items().Get(i);
    return texts;
}

// Each case starts from a b c d with one item selected and checks where the selection lands after
// the change. Inserting at or before the selected index moves it down by one, and deleting the
// selected item leaves -1. Exchange and Move carry the selection with its item: with b at 1,
// Move(3, 0) puts d first, so b ends at 2.
TEST(ListBoxStrings, TheSelectionFollowsItsItem) {
    struct Case {
        const char* Name;
        int Selected; // among a b c d
        std::function<void(TListBoxStrings&)> Change;
        QStringList Texts;
        int SelectedAfter;
    };
    const Case cases[] = {
        {"insert before",
         1,
         [](TListBoxStrings& s) { s.Insert(0, "x"); },
         {"x", "a", "b", "c", "d"},
         2},
        {"insert at",
         1,
         [](TListBoxStrings& s) { s.Insert(1, "x"); },
         {"a", "x", "b", "c", "d"},
         2},
        {"insert after",
         1,
         [](TListBoxStrings& s) { s.Insert(2, "x"); },
         {"a", "b", "x", "c", "d"},
         1},
        {"append", 3, [](TListBoxStrings& s) { s.Add("x"); }, {"a", "b", "c", "d", "x"}, 3},
        {"delete before", 2, [](TListBoxStrings& s) { s.Delete(0); }, {"b", "c", "d"}, 1},
        {"delete the selected", 2, [](TListBoxStrings& s) { s.Delete(2); }, {"a", "b", "d"}, -1},
        {"delete after", 2, [](TListBoxStrings& s) { s.Delete(3); }, {"a", "b", "c"}, 2},
        {"exchange", 0, [](TListBoxStrings& s) { s.Exchange(0, 3); }, {"d", "b", "c", "a"}, 3},
        {"move the selected down",
         0,
         [](TListBoxStrings& s) { s.Move(0, 2); },
         {"b", "c", "a", "d"},
         2},
        {"move over the selected",
         1,
         [](TListBoxStrings& s) { s.Move(3, 0); },
         {"d", "a", "b", "c"},
         2},
        {"move past the selected",
         2,
         [](TListBoxStrings& s) { s.Move(0, 3); },
         {"b", "c", "d", "a"},
         1},
        {"set text", 1, [](TListBoxStrings& s) { s.Set(1, "y"); }, {"a", "y", "c", "d"}, 1},
        {"clear", 1, [](TListBoxStrings& s) { s.Clear(); }, {}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TCustomListBox2 list;
        for (const char* t : {"a", "b", "c", "d"})
            list.Items().SetValue(list.Items().Add(t), static_cast<uint32_t>(t[0]));
        list.SetItemIndex(c.Selected);
        c.Change(list.Items());
        EXPECT_EQ(Texts(list), c.Texts);
        EXPECT_EQ(list.ItemIndex(), c.SelectedAfter);
        // Values travel with their texts; a new text keeps its item's value.
        for (int i = 0; i < list.Items().Count(); ++i) {
            const QString t = list.Items().Get(i);
            // "x" is a new item with no value set, so it holds 0. "y" replaced "b" through Set and
            // keeps the value 'b'.
            const uint32_t value = t == "x" ? 0 : t == "y" ? 'b' : t[0].unicode();
            EXPECT_EQ(list.Items().Value(i), value) << i;
        }
    }
}

// IndexOf matches case, so "B" is not found. Get, Delete and SetValue throw Exception for -1 and
// for Count, and Insert throws one place past Count.
TEST(ListBoxStrings, IndexErrorsAndSearch) {
    TCustomListBox2 list;
    list.Items().Add("a");
    list.Items().Add("b");
    EXPECT_EQ(list.Items().IndexOf("b"), 1);
    EXPECT_EQ(list.Items().IndexOf("B"), -1);
    for (int index : {-1, 2}) {
        EXPECT_THROW(list.Items().Get(index), Exception);
        EXPECT_THROW(list.Items().Delete(index), Exception);
        EXPECT_THROW(list.Items().SetValue(index, 1), Exception);
    }
    EXPECT_THROW(list.Items().Insert(3, "c"), Exception);
    // The message carries the index that was out of bounds. If Get did not throw, nothing is
    // checked here, but the loop above already covers the throwing.
    try {
        list.Items().Get(5);
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, "Индекс списка вне границ (5)");
    }
    // An index outside the list is not an error for SetItemIndex: it selects nothing.
    list.SetItemIndex(7); // outside: none
    EXPECT_EQ(list.ItemIndex(), -1);
}

} // namespace
