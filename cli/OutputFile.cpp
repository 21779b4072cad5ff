/*
 * Turns file results into Russian text for the CLI. WriteWholeFile passes the write to
 * ReplaceFileContent and gives WriteProtected its own message. SameFile compares device and inode
 * numbers from stat. ReadProblem tries a read-only open and rejects directories.
 */
#include "cli/OutputFile.h"

#include "cli/CliText.h"
#include "platform/core/FileReplace.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::string WriteWholeFile(const std::string& path, std::string_view data) {
    const int error = ReplaceFileContent(path, data);
    if (error == WriteProtected) return "файл защищён от записи";
    return error ? SystemErrorText(error) : std::string();
}

bool SameFile(const std::string& first, const std::string& second) {
    struct stat a {
    }, b{};
    // If either stat fails, the result is false, so an output file that does not exist yet never
    // matches.
    return ::stat(first.c_str(), &a) == 0 && ::stat(second.c_str(), &b) == 0 &&
           a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

std::string ReadProblem(const std::string& path) {
    // O_NONBLOCK keeps the open from waiting when the path names a FIFO.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return SystemErrorText(errno);
    struct stat info {};
    int error = 0;
    if (::fstat(fd, &info) != 0)
        error = errno;
    else if (S_ISDIR(info.st_mode))
        error = EISDIR;
    ::close(fd);
    return error ? SystemErrorText(error) : std::string();
}
