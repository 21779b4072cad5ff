/*
 * Formats the shaded area's two ends for the input box and parses the user's answer back, both in
 * long double.
 */
#include "app/model/AreaBounds.h"

#include "platform/core/Exception.h"
#include "platform/core/NumberText.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace {

QString Trimmed(long double Value, int Decimals, char Separator) {
    QString text = QString::fromStdString(FormatFixed(Value, Decimals, Separator));
    // Trailing zeros and then a bare separator are dropped only when decimals were printed, so 10
    // at 0 decimals keeps its zero.
    if (Decimals > 0) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char(Separator))) text.chop(1);
    }
    // A small negative end rounded to zero would print as "-0".
    if (text == QStringLiteral("-0")) text = QStringLiteral("0");
    return text;
}

} // namespace

QString AreaBoundsText(long double XMin, long double XMax, long double UnitsPerPixel,
                       char Separator) {
    int decimals = 0;
    // Decimals are the ceiling of −log10 of a pixel's width. At 0.004 units per pixel that is
    // about 2.4, so 3 decimals, and -1.5 prints "-1.500" and trims to "-1.5".
    if (UnitsPerPixel > 0 && UnitsPerPixel < 1)
        decimals = std::min(15, static_cast<int>(std::ceil(-std::log10(UnitsPerPixel))));
    return Trimmed(XMin, decimals, Separator) + QStringLiteral("; ") +
           Trimmed(XMax, decimals, Separator);
}

std::pair<long double, long double> AreaBoundsFromAnswer(const QString& Answer) {
    const QString text = Answer.trimmed();
    // A semicolon, when present, is the only divider, so "0,5 2" splits on the blank while "0;
    // 3,5" keeps its comma as a decimal mark.
    QStringList parts = text.contains(QLatin1Char(';'))
                            ? text.split(QLatin1Char(';'))
                            : text.split(QRegularExpression(QStringLiteral("\\s+")));
    long double ends[2] = {0, 0};
    // Exactly two parts are needed: an empty answer or a third number fails, and so does a
    // non-finite value.
    bool read = parts.size() == 2;
    for (int i = 0; read && i < 2; ++i) {
        const std::string number =
            parts[i].trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toStdString();
        read = ParseReal(number, ends[i], '.') && std::isfinite(ends[i]);
    }
    if (!read)
        throw Exception("«" + Answer.toStdString() +
                        "» — не два числа: введите начало и конец отрезка через точку с "
                        "запятой, например «0; 3,5»");
    return {ends[0], ends[1]};
}
