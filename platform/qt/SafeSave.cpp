#include "platform/qt/SafeSave.h"

#include "platform/core/Exception.h"
#include "platform/core/FileReplace.h"

#include <QFile>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <pthread.h>
#include <string>
#include <string_view>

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

} // namespace

void SaveFileBytes(const QString& FileName, const QByteArray& Bytes) {
    int error;
    {
        TPipeSignalHold hold; // a named pipe is written in place
        error = ReplaceFileContent(
            QFile::encodeName(FileName).toStdString(),
            std::string_view(Bytes.constData(), static_cast<size_t>(Bytes.size())));
    }
    if (error == WriteProtected)
        throw Exception("Не удалось записать файл «" + FileName.toStdString() +
                        "»: файл защищён от записи");
    if (error != 0) Fail(FileName, error, QString::fromLocal8Bit(std::strerror(error)));
}
