/*
 * Formats the command-line tool's messages for standard error and checks its writes to standard
 * output. Every message passes through PrintableText, which keeps valid UTF-8 and escapes other
 * bytes, before PrintMessage writes and flushes it. Failure adds the program name and gives
 * ExitFailure. TOutput keeps the first failed write, so Line refuses later writes and Finish,
 * called at the end, reports the reason through SystemErrorText.
 */
#include "cli/CliText.h"

#include "cli/Commands.h"

#include <cerrno>
#include <cstdio>

const char* const OutOfMemoryMessage =
    "Недостаточно памяти: задача слишком велика для этого компьютера";

namespace {

// Length of the valid UTF-8 sequence starting at text[i], or 0 when it is not one.
size_t Utf8Length(std::string_view text, size_t i) {
    // Bytes are read as unsigned so the comparisons with 0x80 and above also hold where char is
    // signed.
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char c = byte(i);
    size_t length;
    // The lead byte narrows this range: E0 needs A0..BF (no overlong three-byte forms), ED stops
    // at 9F (no surrogates), F0 needs 90 and up (no overlong four-byte forms), F4 stops at 8F
    // (nothing above U+10FFFF).
    unsigned char low = 0x80, high = 0xBF; // the allowed range of the second byte
    if (c < 0x80) return 1;
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        if (c == 0xE0) low = 0xA0;
        if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        if (c == 0xF0) low = 0x90;
        if (c == 0xF4) high = 0x8F;
    } else {
        // C0, C1, F5..FF and a stray continuation byte 80..BF cannot start a sequence.
        return 0;
    }
    // A sequence cut off by the end of the text is invalid; this is checked before any trailing
    // byte is read.
    if (i + length > text.size()) return 0;
    if (byte(i + 1) < low || byte(i + 1) > high) return 0;
    for (size_t k = 2; k < length; ++k)
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
    return length;
}

} // namespace

std::string PrintableText(std::string_view text) {
    static const char Hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    // i moves by a whole sequence, or by one byte when that byte is escaped.
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // A lone '\r' does not match here and is later escaped as \x0D, being a control character.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            out += '\n';
            i += 2;
            continue;
        }
        const size_t length = Utf8Length(text, i);
        // Only the first byte of an invalid sequence is escaped; the next byte is judged on its
        // own. Example: "a\xFFb" becomes the four characters of \xFF between a and b, and ESC
        // (0x1B) becomes \x1B.
        if (length == 0 || (c < 0x20 && c != '\n' && c != '\t') || c == 0x7F) {
            out += "\\x";
            out += Hex[c >> 4];
            out += Hex[c & 15];
            ++i;
            continue;
        }
        out.append(text.substr(i, length));
        i += length;
    }
    return out;
}

void PrintMessage(std::string_view message) {
    const std::string line = PrintableText(message) + "\n";
    // The line goes out in a single write and is flushed at once, so it reaches standard error
    // whole.
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

int Failure(std::string_view message) {
    PrintMessage("curvana-cli: " + std::string(message));
    return ExitFailure;
}

std::string SystemErrorText(int error) {
    switch (error) {
    case ENOENT:
        return "нет такого файла или папки";
    case EACCES:
    case EPERM:
        return "нет прав доступа";
    case EISDIR:
        return "это папка, а не файл";
    case ENOTDIR:
        return "часть пути не является папкой";
    case ENOSPC:
        return "на устройстве не осталось места";
    case EDQUOT:
        return "превышена дисковая квота";
    case EFBIG:
        return "файл превысил допустимый размер";
    case EROFS:
        return "файловая система доступна только для чтения";
    case ENAMETOOLONG:
        return "слишком длинное имя файла";
    case ELOOP:
        return "слишком много символических ссылок в пути";
    case EPIPE:
        return "читающая сторона канала закрыта";
    case ENOMEM:
        return "недостаточно памяти";
    case EIO:
        return "ошибка ввода-вывода";
    case EBUSY:
    case ETXTBSY:
        return "файл или устройство занято";
    case EMFILE:
    case ENFILE:
        return "открыто слишком много файлов";
    case ENXIO:
    case ENODEV:
        return "нет такого устройства";
    case EAGAIN:
        return "ресурс временно недоступен";
    case EINVAL:
        return "недопустимая операция для этого файла";
    default:
        // An errno missing from the list, such as 1234, gives the text with that number.
        return "системная ошибка " + std::to_string(error);
    }
}

bool ReadDecimalSeparator(const std::string& text, char& separator) {
    // Only exactly "." or "," is accepted; on false the separator is left untouched.
    if (text != "." && text != ",") return false;
    separator = text[0];
    return true;
}

bool TOutput::Line(std::string_view text) {
    // After the first failure, nothing more is written, so the output cannot continue past a gap.
    if (Error != 0) return false;
    // errno is cleared first so a value left by an earlier call is not taken as this write's
    // reason; EIO stands in when the failing call sets none.
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() ||
        std::fputc('\n', stdout) == EOF) {
        Error = errno != 0 ? errno : EIO;
        return false;
    }
    return true;
}

int TOutput::Finish(int status) {
    errno = 0;
    // Buffered data may fail only at the flush; ferror also catches an error from earlier writes
    // that the checks did not see.
    if (Error == 0 && (std::fflush(stdout) != 0 || std::ferror(stdout)))
        Error = errno != 0 ? errno : EIO;
    if (Error == 0) return status;
    // A failed write replaces the status with ExitFailure and a message on standard error.
    return Failure("не удалось вывести результат: " + SystemErrorText(Error));
}
