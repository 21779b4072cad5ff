/*
 * Checks how SaveFileBytes writes bytes to the kinds of path it can meet. A regular file is
 * replaced, through a link if there is one. A pipe or a device is written in place and stays what
 * it was. A folder, a missing folder or a file without write bits is refused with an Exception
 * whose message names the path and the reason, and a replaced file keeps its owner, group and
 * mode. Each test gets its own temporary folder from the fixture, plus helpers to write, read and
 * inspect entries in it.
 */
#include "platform/qt/SafeSave.h"

#include "platform/core/Exception.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

class SafeSaveTest : public testing::Test {
protected:
    // Every path lives in the fixture's temporary folder, so it goes away with the test.
    std::string PathOf(const char* Name) const { return Dir.filePath(Name).toStdString(); }

    static QByteArray ReadAll(const std::string& Path) {
        QFile file(QString::fromStdString(Path));
        // A file that cannot be opened reads as a marker text, so it never compares equal to empty
        // or expected content by accident.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }
    static void Write(const std::string& Path, const QByteArray& Bytes) {
        QFile file(QString::fromStdString(Path));
        // An ASSERT in a void helper returns only from the helper; the calling test carries on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Bytes);
    }
    static mode_t Kind(const std::string& Path) {
        struct stat status {};
        // lstat reports a link as S_IFLNK rather than the kind of its target; a missing path gives
        // 0.
        return ::lstat(Path.c_str(), &status) == 0 ? (status.st_mode & S_IFMT) : 0;
    }

    QTemporaryDir Dir;
};

TEST_F(SafeSaveTest, ARegularFileIsReplacedAndALinkFollowed) {
    const std::string target = PathOf("target.bin");
    const std::string link = PathOf("link.bin");
    // The old content is longer than the new, so any bytes left over from a write without
    // truncation would show in the target.
    Write(target, "old content, longer than the new");
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    // Saving through the link must leave the link in place and put the bytes into its target.
    SaveFileBytes(QString::fromStdString(link), "new");
    EXPECT_EQ(Kind(link), S_IFLNK);
    EXPECT_EQ(ReadAll(target), "new");

    const std::string fresh = PathOf("fresh.bin");
    // The three-byte value holds a zero byte, so the whole QByteArray length must be written, not
    // a C string.
    SaveFileBytes(QString::fromStdString(fresh), QByteArray("a\0b", 3));
    EXPECT_EQ(ReadAll(fresh), QByteArray("a\0b", 3));
    // Three entries (target, link, fresh) mean no temporary file was left beside them.
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot).size(), 3);
}

TEST_F(SafeSaveTest, ANamedPipeIsWrittenNotReplaced) {
    const std::string pipe = PathOf("pipe");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // A reader is there first, so that opening for writing does not wait.
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    SaveFileBytes(QString::fromStdString(pipe), "through the pipe");
    char buffer[64] = {};
    // The reader is non-blocking, so this read returns what the save put in the pipe without
    // waiting.
    const ssize_t got = ::read(reader, buffer, sizeof buffer);
    ::close(reader);
    EXPECT_EQ(std::string(buffer, got > 0 ? static_cast<size_t>(got) : 0), "through the pipe");
    // The pipe is still a FIFO, not a regular file that took its place.
    EXPECT_EQ(Kind(pipe), S_IFIFO);
}

TEST_F(SafeSaveTest, AReaderLeavingThePipeEarlyIsAnErrorNotTheEndOfTheProgram) {
    const std::string pipe = PathOf("pipe");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // The reader takes at most 16 bytes and closes its end, so the 8 MiB write runs into a closed
    // pipe.
    std::thread reader([&] {
        const int fd = ::open(pipe.c_str(), O_RDONLY);
        char buffer[16];
        if (fd >= 0) {
            [[maybe_unused]] ssize_t got = ::read(fd, buffer, sizeof buffer);
            ::close(fd);
        }
    });
    // Far more than a pipe holds, so that the writer meets the closed end.
    const QByteArray bytes(8 * 1024 * 1024, 'x');
    try {
        SaveFileBytes(QString::fromStdString(pipe), bytes);
        ADD_FAILURE() << "writing into a closed pipe reported success";
    } catch (const Exception& e) {
        // The expected message is built from the same path the save was given.
        EXPECT_EQ(e.Message,
                  "Не удалось записать файл «" + pipe + "»: читающая сторона закрыла канал");
    }
    reader.join();
    sigset_t pending;
    sigpending(&pending);
    // No SIGPIPE is left pending; the test still running shows the broken pipe did not end the
    // process.
    EXPECT_FALSE(sigismember(&pending, SIGPIPE));
}

TEST_F(SafeSaveTest, ADeviceIsWrittenNotReplacedAndItsFailureRaises) {
    const std::string null = PathOf("null");
    const std::string full = PathOf("full");
    // Making device nodes needs privileges, so the test skips where mknod fails.
    if (::mknod(null.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0 ||
        ::mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0)
        GTEST_SKIP() << "device files cannot be made here (not root, or no device rights)";
    const int probe = ::open(null.c_str(), O_WRONLY);
    // A folder mounted nodev allows the node but not opening it, hence the separate probe.
    if (probe < 0) GTEST_SKIP() << "device files made here cannot be opened (mounted nodev)";
    ::close(probe);

    SaveFileBytes(QString::fromStdString(null), "into nothing");
    // After a successful write the node is still a character device.
    EXPECT_EQ(Kind(null), S_IFCHR);
    try {
        SaveFileBytes(QString::fromStdString(full), "no room");
        ADD_FAILURE() << "writing to a full device reported success";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, "Не удалось записать файл «" + full + "»: на устройстве нет места");
    }
    // The failed write did not replace the device with a regular file either.
    EXPECT_EQ(Kind(full), S_IFCHR);
}

TEST_F(SafeSaveTest, AFolderIsRefusedAndKept) {
    const std::string folder = PathOf("folder");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder + "/inside")));
    // The folder's content must survive the refused save.
    EXPECT_THROW(SaveFileBytes(QString::fromStdString(folder), "x"), Exception);
    EXPECT_TRUE(QDir(QString::fromStdString(folder + "/inside")).exists());
    EXPECT_THROW(SaveFileBytes(QString::fromStdString(PathOf("no/such/folder/file")), "x"),
                 Exception);
}

// In a folder that allows no new file, a writable file is written in place and a new one cannot
// be made. Permission bits do not stop root, so root checks this as an ordinary user in a child.
TEST_F(SafeSaveTest, AFolderWithoutRoomForNewFilesStillTakesAWritableFile) {
    const std::string folder = PathOf("locked");
    const std::string file = folder + "/list.ini";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
    Write(file, "old");
    ASSERT_EQ(::chmod(file.c_str(), 0666), 0);
    // The parent stays reachable, the folder allows no new entries, and the file itself is
    // writable by anyone.
    ASSERT_EQ(::chmod(Dir.path().toStdString().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);

    // The result codes 0 to 3 double as the child's exit status when the check runs in a forked
    // process.
    const auto check = [&]() -> int {
        try {
            SaveFileBytes(QString::fromStdString(file), "new content");
        } catch (const Exception&) {
            return 1;
        }
        if (ReadAll(file) != "new content") return 2;
        try {
            SaveFileBytes(QString::fromStdString(folder + "/other.ini"), "x");
            return 3;
        } catch (const Exception&) {
        }
        return 0;
    };
    int result = 0;
    if (::geteuid() != 0) {
        result = check();
    } else {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The group is dropped first, because after setuid a non-root process can no longer
            // change its group; 77 marks that the switch failed.
            if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(77);
            ::_exit(check());
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        result = WEXITSTATUS(status);
        // Before skipping, the folder gets its write bit back so the temporary folder can be
        // removed.
        if (result == 77) {
            ::chmod(folder.c_str(), 0755);
            GTEST_SKIP() << "running as root without a way to become an ordinary user";
        }
    }
    ::chmod(folder.c_str(), 0755);
    // On failure the message maps each result code to what went wrong.
    EXPECT_EQ(result, 0) << "1: the save raised; 2: wrong content; 3: a new file was made";
}

// A replaced file stays its owner's, with its group and mode, also when root replaces it; a file
// without any write bit is refused with the reason, also for root.
TEST_F(SafeSaveTest, AReplacedFileKeepsOwnerGroupAndModeAndAProtectedOneIsRefused) {
    if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
    const std::string theirs = PathOf("theirs.ini");
    Write(theirs, "old");
    // Owner and group are set to ids that are not the test's, so keeping them must be done on
    // purpose by the save.
    ASSERT_EQ(::chown(theirs.c_str(), 12345, 23456), 0);
    ASSERT_EQ(::chmod(theirs.c_str(), 0640), 0);
    SaveFileBytes(QString::fromStdString(theirs), "new");
    EXPECT_EQ(ReadAll(theirs), "new");
    struct stat status {};
    ASSERT_EQ(::stat(theirs.c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, 12345u);
    EXPECT_EQ(status.st_gid, 23456u);
    // Masking with 07777 compares the permission bits together with the setuid, setgid and sticky
    // bits.
    EXPECT_EQ(status.st_mode & 07777, 0640u);

    const std::string kept = PathOf("kept.ini");
    Write(kept, "old");
    ASSERT_EQ(::chmod(kept.c_str(), 0444), 0);
    try {
        SaveFileBytes(QString::fromStdString(kept), "new");
        ADD_FAILURE() << "a file without write bits was written";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, "Не удалось записать файл «" + kept + "»: файл защищён от записи");
    }
    // The refused save left the old content untouched.
    EXPECT_EQ(ReadAll(kept), "old");
}

} // namespace
