/*
 * Keeps the window placement INI file as text in a TIniDocument: the constructor picks the path
 * with ResolvePath and reads it once through ReadText, Value and SetValue work only on the text in
 * memory, and Save writes all of it back. ReadText gives empty text for a file that cannot be
 * opened, is over 1 MiB, holds a NUL byte or is not valid UTF-8. Save leaves its reason in
 * FLastError, and QuitSaveFailed passes that on to OnQuitFailure.
 */
#include "widgets/PlacementFile.h"

#include "platform/core/Exception.h"
#include "platform/qt/SafeSave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace {

// A placement file holds a few lines per window; anything larger is not ours.
constexpr qint64 MaxFileSize = 1 << 20;

// The file's text, or nothing when it cannot be read or is no INI text.
std::string ReadText(const QString& FileName) {
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxFileSize) return {};
    // Reads one byte past the limit, so a file that grew after the size check still fails the next
    // test.
    const QByteArray bytes = file.read(MaxFileSize + 1);
    if (bytes.size() > MaxFileSize || bytes.contains('\0')) return {};
    // The decoded text is thrown away; decoding only serves to find bytes that are not UTF-8,
    // which hasError reports.
    QStringDecoder decoder(QStringDecoder::Utf8);
    (void)QString(decoder(bytes));
    if (decoder.hasError()) return {};
    return bytes.toStdString();
}

} // namespace

QString DefaultConfigHome() {
    const QString configured = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!configured.isEmpty() && QDir::isAbsolutePath(configured)) return configured;
    return QDir::homePath() + QStringLiteral("/.config");
}

QString TPlacementFile::ResolvePath(const QString& ExecutablePath, const QString& ConfigHome) {
    if (!ExecutablePath.isEmpty()) {
        const QFileInfo beside(ExecutablePath + QStringLiteral(".ini"));
        const QFileInfo folder(beside.absolutePath());
        // An existing .ini must be a writable regular file; otherwise its folder must be writable
        // so that Save can create it there. For /opt/x/app this checks /opt/x/app.ini, and /opt/x
        // when that file is missing.
        const bool writable = beside.exists() ? beside.isFile() && beside.isWritable()
                                              : folder.isDir() && folder.isWritable();
        if (writable) return beside.absoluteFilePath();
    }
    // ConfigHome is used as given; DefaultConfigHome supplies it from the environment.
    return ConfigHome + QStringLiteral("/curvana/curvana.ini");
}

TPlacementFile::TPlacementFile(const QString& ExecutablePath, const QString& ConfigHome)
    : FFileName(ResolvePath(ExecutablePath, ConfigHome)), FDocument(ReadText(FFileName), "\n") {}

std::optional<QString> TPlacementFile::Value(const QString& Section, const QString& Key) const {
    const std::optional<std::string> value =
        FDocument.Value(Section.toStdString(), Key.toStdString());
    if (!value) return std::nullopt;
    return QString::fromStdString(*value);
}

void TPlacementFile::SetValue(const QString& Section, const QString& Key, const QString& Value) {
    FDocument.SetValue(Section.toStdString(), Key.toStdString(), Value.toStdString());
}

bool TPlacementFile::Save() {
    const QString folder = QFileInfo(FFileName).absolutePath();
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder)) {
        FLastError =
            QStringLiteral("Не удалось создать папку «%1» для файла «%2».").arg(folder, FFileName);
        return false;
    }
    const std::string& text = FDocument.Text();
    try {
        SaveFileBytes(FFileName, QByteArray(text.data(), static_cast<qsizetype>(text.size())));
    } catch (const Exception& error) {
        FLastError = QString::fromStdString(error.Message);
        return false;
    }
    // Clearing it means LastError describes only the latest save.
    FLastError.clear();
    return true;
}

void TPlacementFile::QuitSaveFailed() {
    // The flag is set only once a handler exists, so a failure reported before OnQuitFailure is
    // set does not block a later report.
    if (FQuitFailureReported || !OnQuitFailure) return;
    FQuitFailureReported = true;
    OnQuitFailure(QStringLiteral("Расположение окон не сохранено. %1").arg(FLastError));
}
