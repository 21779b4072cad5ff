/*
 * Maps the picture menu's tags onto picture settings and back, and turns dialog answers and filter
 * indexes into values. Each function that changes settings takes them by value and returns the new
 * ones, so the caller decides when they take effect.
 */
#include "app/model/PictureMenuState.h"

#include "app/model/HintTables.h"
#include "platform/core/Exception.h"

namespace {

// The two grid parts a tag's item switches; none for the numbers' tags.
uint8_t PairOf(int Tag) {
    if (Tag == ptAxis) return (1 << gsXAxis) | (1 << gsYAxis);
    if (Tag == ptGrid) return (1 << gsXGrid) | (1 << gsYGrid);
    return 0;
}

} // namespace

bool TagChecked(const TPictureSettings& Settings, int Tag) {
    switch (Tag) {
    case ptAxis:
        return Settings.GridStyle.Contains(gsXAxis);
    case ptGrid:
        return Settings.GridStyle.Contains(gsXGrid);
    case ptNumbVert:
        return Settings.NumbVert;
    case ptNumbHoriz:
        return Settings.NumbHoriz;
    default:
        return false;
    }
}

TPictureSettings ToggleTag(TPictureSettings Settings, int Tag) {
    // The check mark reads only the x part of a pair. Settings with just the y axis therefore show
    // unchecked, and a click sets both axes.
    const bool checked = !TagChecked(Settings, Tag);
    switch (Tag) {
    case ptAxis:
    case ptGrid:
        // The complement is promoted to int, so it is cast back to uint8_t before masking.
        if (checked)
            Settings.GridStyle.Bits |= PairOf(Tag);
        else
            Settings.GridStyle.Bits &= static_cast<uint8_t>(~PairOf(Tag));
        break;
    case ptNumbVert:
        Settings.NumbVert = checked;
        break;
    case ptNumbHoriz:
        Settings.NumbHoriz = checked;
        break;
    default:
        break;
    }
    return Settings;
}

QString TagHint(const TPictureSettings& Settings, int Tag) {
    return MenuItemHint(Tag, TagChecked(Settings, Tag));
}

bool WhiteBackground(const TPictureSettings& Settings) {
    return Settings.ColorBg == clWhite;
}

TPictureSettings ToggleWhiteBackground(TPictureSettings Settings) {
    // Any background other than white counts as unchecked and a click makes it white. Only white
    // turns into clFormBg.
    Settings.ColorBg = WhiteBackground(Settings) ? clFormBg : clWhite;
    return Settings;
}

std::optional<int> FracPartFromAnswer(const QString& Answer) {
    bool ok = false;
    const QString text = Answer.trimmed();
    // Digits with an optional sign only: no "+ 3", "0x10" or "3.0".
    bool digits = !text.isEmpty();
    for (int i = 0; i < text.size() && digits; ++i) {
        const char16_t c = text[i].unicode();
        // A sign counts only as the first of at least two characters, so "-" or "+" alone fails.
        const bool sign = i == 0 && text.size() > 1 && (c == u'-' || c == u'+');
        digits = sign || (c >= u'0' && c <= u'9');
    }
    // A text that is not all digits leaves ok false and raises the same error as a number toInt
    // rejects, one beyond int range included.
    const int n = digits ? text.toInt(&ok, 10) : 0;
    if (!ok) throw Exception("«" + Answer.toStdString() + "» не является целым числом.");
    // "3" gives 2 decimals, while "0" or "12" are integers and give no value rather than an error.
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

// Filter indexes count from 1 in PictureFileFilters' order, so 1 (all files) and 2 (BMP) both give
// kind 0.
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

// Any index outside 3 to 7, "all files" included, gets "bmp", matching kind 0.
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
