#include "cli/OutputFile.h"

#include "cli/CliText.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Writes all of data to fd; 0 or the errno of the failed write.
int WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t written = ::write(fd, data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        data.remove_prefix(static_cast<size_t>(written));
    }
    return 0;
}

int WriteInPlace(const std::string& path, std::string_view data, bool truncate) {
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (truncate ? O_TRUNC : 0), 0666);
    if (fd < 0) return errno;
    int error = WriteAll(fd, data);
    if (::close(fd) != 0 && error == 0 && errno != EINTR) error = errno;
    return error;
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The path with every symbolic link along it resolved, when it exists; else the path itself
// (a link to a file not yet made is followed by the write in place).
std::string Resolved(const std::string& path) {
    char buffer[PATH_MAX];
    if (::realpath(path.c_str(), buffer)) return buffer;
    return path;
}

} // namespace

std::string WriteWholeFile(const std::string& path, std::string_view data) {
    struct stat info {};
    const bool exists = ::stat(path.c_str(), &info) == 0;
    if (exists && S_ISDIR(info.st_mode)) return SystemErrorText(EISDIR);
    if (exists && !S_ISREG(info.st_mode)) {
        const int error = WriteInPlace(path, data, false);
        return error ? SystemErrorText(error) : std::string();
    }
    struct stat link {};
    if (!exists && ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        // a link whose file is not there yet: the file is made where it points
        const int error = WriteInPlace(path, data, true);
        return error ? SystemErrorText(error) : std::string();
    }

    // A file its owner made read-only is not replaced behind its back.
    if (exists && ::access(path.c_str(), W_OK) != 0) return SystemErrorText(errno);
    const std::string target = exists ? Resolved(path) : path;
    std::string temporary = FolderOf(target) + "/.curvana-XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        const int error = errno;
        if (exists && (error == EACCES || error == EPERM)) { // the folder takes no new file
            const int inPlace = WriteInPlace(target, data, true);
            return inPlace ? SystemErrorText(inPlace) : std::string();
        }
        return SystemErrorText(error);
    }
    mode_t mode;
    if (exists) {
        mode = info.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    int error = WriteAll(fd, data);
    if (error == 0 && ::fchmod(fd, mode) != 0) error = errno;
    if (error == 0 && ::fsync(fd) != 0 && errno != EINVAL) error = errno;
    if (::close(fd) != 0 && error == 0 && errno != EINTR) error = errno;
    if (error == 0 && ::rename(temporary.c_str(), target.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        return SystemErrorText(error);
    }
    return std::string();
}

bool SameFile(const std::string& first, const std::string& second) {
    struct stat a {
    }, b{};
    return ::stat(first.c_str(), &a) == 0 && ::stat(second.c_str(), &b) == 0 &&
           a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

std::string ReadProblem(const std::string& path) {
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
