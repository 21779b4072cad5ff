#include "graph/model/ListFileText.h"

#include "graph/model/Cp1251.h"
#include "platform/core/Exception.h"
#include "platform/qt/SafeSave.h"

#include <QFile>
#include <QFileInfo>
#include <QString>
#include <algorithm>

namespace {

// Far beyond any list of 1000 functions; a larger file is no list of ours.
constexpr qint64 MaxListFileSize = 64 * 1024 * 1024;

std::string Quoted(const std::string& FileName) {
    return "«" + FileName + "»";
}

bool IsAscii(const std::string& Text) {
    return std::all_of(Text.begin(), Text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

} // namespace

TListFileText ReadListFileText(const std::string& FileName) {
    TListFileText result;
    QFile file(QString::fromStdString(FileName));
    if (!file.exists()) return result;
    if (QFileInfo(file).isDir() || !file.open(QIODevice::ReadOnly))
        throw Exception("Не удалось прочитать файл " + Quoted(FileName) + ": " +
                        (QFileInfo(file).isDir() ? std::string("это папка")
                                                 : file.errorString().toStdString()));
    if (file.size() > MaxListFileSize)
        throw Exception("Файл " + Quoted(FileName) + " слишком велик для списка функций.");
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw Exception("Не удалось прочитать файл " + Quoted(FileName) + ": " +
                        file.errorString().toStdString());
    result.Exists = true;

    std::string raw(bytes.constData(), static_cast<size_t>(bytes.size()));
    if (IsAscii(raw)) {
        result.Encoding = TListEncoding::Open;
        result.Text = std::move(raw);
    } else if (IsValidUtf8(raw)) {
        result.Encoding = TListEncoding::Utf8;
        result.Text = std::move(raw);
    } else {
        result.Encoding = TListEncoding::Cp1251;
        result.Text = Cp1251ToUtf8(raw);
    }
    return result;
}

void WriteListFileText(const std::string& FileName, const std::string& Text,
                       TListEncoding Encoding) {
    std::string bytes;
    if (Encoding == TListEncoding::Utf8 || !Utf8ToCp1251(Text, bytes)) bytes = Text;
    SaveFileBytes(QString::fromStdString(FileName),
                  QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}
