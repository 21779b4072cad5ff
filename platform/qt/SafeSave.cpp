#include "platform/qt/SafeSave.h"

#include "platform/core/Exception.h"

#include <QFile>
#include <QSaveFile>
#include <string>
#include <sys/stat.h>

namespace {

[[noreturn]] void Fail(const QString& FileName, const QString& Reason) {
    throw Exception("Не удалось записать файл «" + FileName.toStdString() +
                    "»: " + Reason.toStdString());
}

// Writes all of Bytes; false at the first short or failed write.
bool WriteAll(QFileDevice& File, const QByteArray& Bytes) {
    qint64 written = 0;
    while (written < Bytes.size()) {
        const qint64 step = File.write(Bytes.constData() + written, Bytes.size() - written);
        if (step <= 0) return false;
        written += step;
    }
    return File.error() == QFileDevice::NoError;
}

void WriteInPlace(const QString& FileName, const QByteArray& Bytes) {
    QFile file(FileName);
    // Unbuffered, so that a failed write shows at once; Truncate means nothing to a device.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered) ||
        !WriteAll(file, Bytes))
        Fail(FileName, file.errorString());
    file.close();
    if (file.error() != QFileDevice::NoError) Fail(FileName, file.errorString());
}

} // namespace

void SaveFileBytes(const QString& FileName, const QByteArray& Bytes) {
    const std::string path = QFile::encodeName(FileName).toStdString();
    struct stat status {};
    if (!path.empty() && ::stat(path.c_str(), &status) == 0) { // follows symbolic links
        if (S_ISDIR(status.st_mode)) Fail(FileName, QStringLiteral("это папка"));
        if (!S_ISREG(status.st_mode)) {
            WriteInPlace(FileName, Bytes);
            return;
        }
    }
    QSaveFile file(FileName);
    file.setDirectWriteFallback(true);
    // Unbuffered, so that a short or failed write shows here: a buffered one would meet its error
    // only in the flush inside commit(), which does not report it.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || !WriteAll(file, Bytes)) {
        const QString reason = file.errorString();
        file.cancelWriting();
        Fail(FileName, reason);
    }
    if (!file.commit()) Fail(FileName, file.errorString());
}
