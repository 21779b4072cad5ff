#include "app/model/PictureMenuState.h"

#include "app/model/HintTables.h"
#include "platform/core/Exception.h"

bool TPictureMenuState::Checked(int Tag) const {
    switch (Tag) {
    case ptAxis:
        return Axis;
    case ptGrid:
        return Grid;
    case ptNumbVert:
        return NumbVert;
    case ptNumbHoriz:
        return NumbHoriz;
    default:
        return false;
    }
}

void TPictureMenuState::Toggle(int Tag) {
    switch (Tag) {
    case ptAxis:
        Axis = !Axis;
        break;
    case ptGrid:
        Grid = !Grid;
        break;
    case ptNumbVert:
        NumbVert = !NumbVert;
        break;
    case ptNumbHoriz:
        NumbHoriz = !NumbHoriz;
        break;
    default:
        break;
    }
}

TGridStyles TPictureMenuState::ApplyGrid(int Tag, TGridStyles Styles) const {
    uint8_t pair = 0;
    if (Tag == ptAxis) pair = (1 << gsXAxis) | (1 << gsYAxis);
    if (Tag == ptGrid) pair = (1 << gsXGrid) | (1 << gsYGrid);
    if (Checked(Tag))
        Styles.Bits |= pair;
    else
        Styles.Bits &= static_cast<uint8_t>(~pair);
    return Styles;
}

QString TPictureMenuState::ItemHint(int Tag) const {
    return MenuItemHint(Tag, Checked(Tag));
}

std::optional<int> FracPartFromAnswer(const QString& Answer) {
    bool ok = false;
    const QString text = Answer.trimmed();
    // Digits with an optional sign only: no "+ 3", "0x10" or "3.0".
    bool digits = !text.isEmpty();
    for (int i = 0; i < text.size() && digits; ++i) {
        const char16_t c = text[i].unicode();
        const bool sign = i == 0 && text.size() > 1 && (c == u'-' || c == u'+');
        digits = sign || (c >= u'0' && c <= u'9');
    }
    const int n = digits ? text.toInt(&ok, 10) : 0;
    if (!ok) throw Exception("«" + Answer.toStdString() + "» не является целым числом.");
    if (n < 1 || n > 9) return std::nullopt;
    return n - 1;
}

QStringList PictureFileFilters() {
    return {QStringLiteral("Все файлы (*)"),
            QStringLiteral("Точечный рисунок BMP (*.bmp)"),
            QStringLiteral("Рисунок в формате JPEG (*.jpg)"),
            QStringLiteral("Рисунок в формате GIF (*.gif)"),
            QStringLiteral("Рисунок в формате PNG (*.png)"),
            QStringLiteral("Рисунок в формате SVG (*.svg)"),
            QStringLiteral("Документ PDF (*.pdf)")};
}

int PictureKindOfFilter(int FilterIndex) {
    switch (FilterIndex) {
    case 3:
        return 1;
    case 4:
        return 2;
    case 5:
        return 3;
    case 6:
        return 4;
    case 7:
        return 5;
    default:
        return 0;
    }
}

QString PictureSuffixOfFilter(int FilterIndex) {
    switch (FilterIndex) {
    case 3:
        return QStringLiteral("jpg");
    case 4:
        return QStringLiteral("gif");
    case 5:
        return QStringLiteral("png");
    case 6:
        return QStringLiteral("svg");
    case 7:
        return QStringLiteral("pdf");
    default:
        return QStringLiteral("bmp");
    }
}
