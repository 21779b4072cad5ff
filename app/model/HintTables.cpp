/*
 * Builds the hints of the tool buttons and menu items by joining a title, a verb chosen by the
 * pressed or checked state, and an object picked by the tag.
 */
#include "app/model/HintTables.h"

#include <array>

namespace {

const std::array<const char*, 3> Title = {"Список функций|", "Параметры|", "Информация о функции|"};
const std::array<const char*, 2> Verb = {"Показать ", "Скрыть "};
const std::array<const char*, 7> Object = {
    "список функций", "параметры",          "информацию о функции", "оси",
    "сетку",          "числа по вертикали", "числа по горизонтали"};

// Tag indexes Object counting from 1, so callers must range-check it first: 1 to 3 for buttons, 4
// to 7 for menu items.
QString VerbObject(int Tag, bool Down) {
    return QString::fromUtf8(Verb[Down ? 1 : 0]) + QString::fromUtf8(Object[Tag - 1]);
}

} // namespace

QString ToolButtonHint(int Tag, bool Down) {
    if (Tag < 1 || Tag > 3) return {};
    return QString::fromUtf8(Title[Tag - 1]) + VerbObject(Tag, Down);
}

QString InitialToolButtonHint(int Tag) {
    switch (Tag) {
    case 1: // the second word starts with the Latin c, as the first hint always had
        return QStringLiteral("Список функций|Скрыть cписок функций");
    case 2:
        return QStringLiteral("Параметры|Скрыть параметры");
    case 3:
        return QStringLiteral("Информация о функции|Скрыть информацию о функции");
    default:
        return {};
    }
}

QString MenuItemHint(int Tag, bool Checked) {
    if (Tag < 4 || Tag > 7) return {};
    // A menu hint has no title, only the leading "|"; tag 5 checked gives "|Скрыть сетку".
    return QLatin1Char('|') + VerbObject(Tag, Checked);
}
