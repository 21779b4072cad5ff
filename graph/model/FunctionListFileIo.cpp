// The file access of function lists: reading a file's bytes and saving them safely.
#include "graph/model/FunctionListFile.h"

#include "graph/model/ListFileText.h"
#include "platform/core/Exception.h"
#include "platform/qt/SafeSave.h"

#include <QFile>
#include <QFileInfo>
#include <QString>

namespace {

// Far beyond any list of 1000 functions; a larger file is no list of ours.
constexpr qint64 MaxListFileSize = 64 * 1024 * 1024;

std::string Quoted(const std::string& FileName) {
    return "«" + FileName + "»";
}

// A missing file gives Exists false; a file that exists but cannot be read raises Exception
// with the file's name.
TListFileText ReadListFileText(const std::string& FileName) {
    QFile file(QString::fromStdString(FileName));
    if (!file.exists()) return {};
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
    return DecodeListBytes(std::string(bytes.constData(), static_cast<size_t>(bytes.size())));
}

} // namespace

void LoadFunctionList(const std::string& FileName, TSeries& Series, TParameterList& Parameters,
                      TListLoadNotes* Notes) {
    LoadFunctionListText(ReadListFileText(FileName), FileName, Series, Parameters, Notes);
}

void CheckFunctionListFile(const std::string& FileName) {
    TListFileText file;
    try {
        file = ReadListFileText(FileName);
    } catch (const Exception&) {
        return; // the load reports it
    }
    if (!file.Exists || HoldsListSections(file.Text)) return;
    throw Exception("В файле " + Quoted(FileName) +
                    " нет ни раздела «Functions», ни раздела «Parametrs»: это не список функций, "
                    "список не изменён.");
}

void SaveFunctionList(const std::string& FileName, const TSeries& Series,
                      const TParameterList& Parameters) {
    // Only a regular file has text to keep: a device or a named pipe is written, never read.
    const bool regular = QFileInfo(QString::fromStdString(FileName)).isFile();
    const TListFileText file = regular ? ReadListFileText(FileName) : TListFileText{};
    const std::string bytes =
        EncodeListText(FunctionListText(file.Text, Series, Parameters), file.Encoding);
    SaveFileBytes(QString::fromStdString(FileName),
                  QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}
