/*
 * Checks the hint texts of the tool buttons and the menu items. Each hint has a caption before '|'
 * and, after it, the hide or show action chosen by the button's down state; menu hints leave the
 * caption empty. The first hint of tool button 1 differs from its rebuilt form in one character,
 * which is checked by position.
 */
#include "app/model/HintTables.h"

#include <gtest/gtest.h>

TEST(HintTables, ToolButtonsInBothStatesAndTheInitialLatinC) {
    struct Case {
        int Tag;
        bool Down;
        const char* Hint;
    };
    const Case cases[] = {
        {1, true, "Список функций|Скрыть список функций"},
        {1, false, "Список функций|Показать список функций"},
        {2, true, "Параметры|Скрыть параметры"},
        {2, false, "Параметры|Показать параметры"},
        {3, true, "Информация о функции|Скрыть информацию о функции"},
        {3, false, "Информация о функции|Показать информацию о функции"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ToolButtonHint(c.Tag, c.Down), QString::fromUtf8(c.Hint)) << c.Tag << c.Down;
    // The first hint of the function list button has a Latin "c" where the rebuilt one has
    // the Cyrillic "с".
    EXPECT_NE(InitialToolButtonHint(1), ToolButtonHint(1, true));
    // Character 22 is the one that differs from the rebuilt hint.
    EXPECT_EQ(InitialToolButtonHint(1).mid(22, 1), QStringLiteral("c"));
    // For button 2 the first hint and the rebuilt one are the same.
    EXPECT_EQ(InitialToolButtonHint(2), ToolButtonHint(2, true));
    EXPECT_EQ(MenuItemHint(4, true), QStringLiteral("|Скрыть оси"));
    EXPECT_EQ(MenuItemHint(7, false), QStringLiteral("|Показать числа по горизонтали"));
}
