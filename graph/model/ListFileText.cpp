#include "graph/model/ListFileText.h"

#include "graph/model/Cp1251.h"
#include "platform/core/Exception.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QString>

namespace {

// Far beyond any list of 1000 functions; a larger file is no list of ours.
constexpr qint64 MaxListFileSize = 64 * 1024 * 1024;

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    size_t at = 0;
    while ((at = text.find(from, at)) != std::string::npos) {
        text.replace(at, from.size(), to);
        at += to.size();
    }
    return text;
}

std::string Quoted(const std::string& FileName) {
    return "«" + FileName + "»";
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
    if (raw.compare(0, 3, "\xEF\xBB\xBF") == 0) raw.erase(0, 3);
    std::string text = IsValidUtf8(raw) ? raw : Cp1251ToUtf8(raw);
    result.Crlf = text.find("\r\n") != std::string::npos;
    result.Text = ReplaceAll(std::move(text), "\r\n", "\n");
    return result;
}

void WriteListFileText(const std::string& FileName, const std::string& Text, bool Crlf) {
    std::string bytes;
    if (!Utf8ToCp1251(Text, bytes)) bytes = Text;
    if (Crlf) bytes = ReplaceAll(std::move(bytes), "\n", "\r\n");

    QSaveFile file(QString::fromStdString(FileName));
    const auto fail = [&]() {
        const std::string reason = file.errorString().toStdString();
        file.cancelWriting();
        throw Exception("Не удалось записать файл " + Quoted(FileName) + ": " + reason);
    };
    // Unbuffered, so that a short or failed write shows here: a buffered one would meet its
    // error only in the flush inside commit(), which does not report it.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) fail();
    const qint64 size = static_cast<qint64>(bytes.size());
    if (file.write(bytes.data(), size) != size || file.error() != QFileDevice::NoError) fail();
    if (!file.commit())
        throw Exception("Не удалось записать файл " + Quoted(FileName) + ": " +
                        file.errorString().toStdString());
}
