#include "platform/core/FileReplace.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Writes all of Data to Fd; 0 or the errno value of the failed write.
int WriteAll(int Fd, std::string_view Data) {
    while (!Data.empty()) {
        const ssize_t written = ::write(Fd, Data.data(), Data.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return written < 0 ? errno : EIO;
        Data.remove_prefix(static_cast<size_t>(written));
    }
    return 0;
}

int WriteInPlace(const std::string& Path, std::string_view Data, bool Truncate) {
    const int fd =
        ::open(Path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (Truncate ? O_TRUNC : 0), 0666);
    if (fd < 0) return errno;
    int error = WriteAll(fd, Data);
    if (::close(fd) != 0 && error == 0 && errno != EINTR) error = errno;
    return error;
}

std::string FolderOf(const std::string& Path) {
    const size_t slash = Path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : Path.substr(0, slash);
}

// The path with every symbolic link along it resolved, when it exists; else the path itself.
std::string Resolved(const std::string& Path) {
    char buffer[PATH_MAX];
    if (::realpath(Path.c_str(), buffer)) return buffer;
    return Path;
}

// Gives the new file Fd the owner, group and mode of the old one (Old null: a new file's mode).
// False when the owner or group could not be given.
bool TakeOver(int Fd, const struct stat* Old, int& Error) {
    mode_t mode;
    if (Old) {
        struct stat made {};
        if (::fstat(Fd, &made) != 0) {
            Error = errno;
            return true;
        }
        if ((made.st_uid != Old->st_uid || made.st_gid != Old->st_gid) &&
            ::fchown(Fd, Old->st_uid, Old->st_gid) != 0)
            return false;
        mode = Old->st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    // After the owner: a change of owner clears the set-user and set-group bits.
    if (::fchmod(Fd, mode) != 0) Error = errno;
    return true;
}

} // namespace

int ReplaceFileContent(const std::string& Path, std::string_view Data) {
    if (Path.empty()) return ENOENT;
    struct stat info {};
    const bool exists = ::stat(Path.c_str(), &info) == 0;
    if (exists && S_ISDIR(info.st_mode)) return EISDIR;
    if (exists && !S_ISREG(info.st_mode)) return WriteInPlace(Path, Data, false);
    struct stat link {};
    if (!exists && ::lstat(Path.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
        return WriteInPlace(Path, Data, true);

    // A file its owner made read-only is not replaced behind its back, not even by root.
    if (exists && ::access(Path.c_str(), W_OK) != 0) return errno;
    if (exists && (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return WriteProtected;
    const std::string target = exists ? Resolved(Path) : Path;
    std::string temporary = FolderOf(target) + "/.curvana-XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        const int error = errno;
        if (exists && (error == EACCES || error == EPERM)) // the folder takes no new file
            return WriteInPlace(target, Data, true);
        return error;
    }
    int error = 0;
    if (!TakeOver(fd, exists ? &info : nullptr, error)) {
        // Another user's file stays theirs: written where it is.
        ::close(fd);
        ::unlink(temporary.c_str());
        return WriteInPlace(target, Data, true);
    }
    if (error == 0) error = WriteAll(fd, Data);
    if (error == 0 && ::fsync(fd) != 0 && errno != EINVAL) error = errno;
    if (::close(fd) != 0 && error == 0 && errno != EINTR) error = errno;
    if (error == 0 && ::rename(temporary.c_str(), target.c_str()) != 0) error = errno;
    if (error != 0) ::unlink(temporary.c_str());
    return error;
}
