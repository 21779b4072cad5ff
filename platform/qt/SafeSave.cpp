#include "platform/qt/SafeSave.h"

#include "platform/core/Exception.h"

#include <QFile>
#include <QSaveFile>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The reason of a failure in Russian for the common system errors; nullptr for others.
const char* RussianReason(int Errno) {
    switch (Errno) {
    case EACCES:
    case EPERM:
        return "нет прав на запись";
    case ENOENT:
        return "нет такой папки";
    case ENOTDIR:
        return "часть пути не является папкой";
    case EISDIR:
        return "это папка";
    case EROFS:
        return "файловая система доступна только для чтения";
    case ENOSPC:
        return "на устройстве нет места";
    case EDQUOT:
        return "превышена дисковая квота";
    case EFBIG:
        return "файл превысил допустимый размер";
    case EIO:
        return "ошибка ввода-вывода";
    case ENAMETOOLONG:
        return "слишком длинное имя файла";
    case ELOOP:
        return "слишком много символических ссылок";
    case ETXTBSY:
    case EBUSY:
        return "файл занят";
    case EPIPE:
        return "читающая сторона закрыла канал";
    case ENXIO:
        return "нет такого устройства";
    case ENOMEM:
        return "не хватает памяти";
    }
    return nullptr;
}

[[noreturn]] void Fail(const QString& FileName, int Errno, const QString& OtherReason) {
    const char* reason = RussianReason(Errno);
    throw Exception("Не удалось записать файл «" + FileName.toStdString() +
                    "»: " + (reason ? std::string(reason) : OtherReason.toStdString()));
}

// Writes all of Bytes; false at the first short or failed write, with Errno set.
bool WriteAll(QFileDevice& File, const QByteArray& Bytes, int& Errno) {
    qint64 written = 0;
    while (written < Bytes.size()) {
        errno = 0;
        const qint64 step = File.write(Bytes.constData() + written, Bytes.size() - written);
        Errno = errno;
        if (step <= 0) return false;
        written += step;
    }
    return File.error() == QFileDevice::NoError;
}

// SIGPIPE is held back while a named pipe is written, so that a reader who leaves early makes
// the write fail with EPIPE instead of ending the program.
class TPipeSignalHold {
public:
    TPipeSignalHold() {
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        sigpending(&Pending);
        Held = pthread_sigmask(SIG_BLOCK, &pipe, &Saved) == 0;
    }
    ~TPipeSignalHold() {
        if (!Held) return;
        // A SIGPIPE raised by the writes is taken away before the mask is restored.
        sigset_t now;
        sigpending(&now);
        if (sigismember(&now, SIGPIPE) && !sigismember(&Pending, SIGPIPE)) {
            sigset_t pipe;
            sigemptyset(&pipe);
            sigaddset(&pipe, SIGPIPE);
            const timespec zero{};
            sigtimedwait(&pipe, nullptr, &zero);
        }
        pthread_sigmask(SIG_SETMASK, &Saved, nullptr);
    }
    TPipeSignalHold(const TPipeSignalHold&) = delete;
    TPipeSignalHold& operator=(const TPipeSignalHold&) = delete;

private:
    sigset_t Saved{};
    sigset_t Pending{};
    bool Held = false;
};

// A device or a named pipe: opened and written as it is, never truncated or replaced.
void WriteInPlace(const QString& FileName, const std::string& Path, const QByteArray& Bytes) {
    TPipeSignalHold hold;
    const int fd = ::open(Path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) Fail(FileName, errno, QString::fromLocal8Bit(std::strerror(errno)));
    qsizetype written = 0;
    while (written < Bytes.size()) {
        const ssize_t step =
            ::write(fd, Bytes.constData() + written, static_cast<size_t>(Bytes.size() - written));
        if (step < 0 && errno == EINTR) continue;
        if (step <= 0) {
            const int error = step < 0 ? errno : EIO;
            ::close(fd);
            Fail(FileName, error, QString::fromLocal8Bit(std::strerror(error)));
        }
        written += step;
    }
    if (::close(fd) != 0 && errno != EINTR)
        Fail(FileName, errno, QString::fromLocal8Bit(std::strerror(errno)));
}

} // namespace

void SaveFileBytes(const QString& FileName, const QByteArray& Bytes) {
    const std::string path = QFile::encodeName(FileName).toStdString();
    struct stat status {};
    if (!path.empty() && ::stat(path.c_str(), &status) == 0) { // follows symbolic links
        if (S_ISDIR(status.st_mode)) Fail(FileName, EISDIR, {});
        if (!S_ISREG(status.st_mode)) {
            WriteInPlace(FileName, path, Bytes);
            return;
        }
    }
    QSaveFile file(FileName);
    file.setDirectWriteFallback(true);
    // Unbuffered, so that a short or failed write shows here: a buffered one would meet its error
    // only in the flush inside commit(), which does not report it.
    errno = 0;
    int error = 0;
    const bool opened = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    if (!opened) error = errno;
    if (!opened || !WriteAll(file, Bytes, error)) {
        const QString reason = file.errorString();
        file.cancelWriting();
        Fail(FileName, error, reason);
    }
    errno = 0;
    if (!file.commit()) {
        error = errno;
        Fail(FileName, error, file.errorString());
    }
}
