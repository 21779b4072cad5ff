// Writing the whole content of a file so that a failure never leaves half of it, and so that the
// file keeps its owner, group and mode.
#pragma once

#include <string>
#include <string_view>

// The result of ReplaceFileContent for a regular file without any write bit: refused also for
// root, whom the permission bits do not stop.
constexpr int WriteProtected = -1;

// Writes Data as the whole content of the file Path, followed through symbolic links.
// - A new or regular file is replaced by a completely written file made beside it, which takes
//   the old file's owner, group and mode (a new file: the mode 0666 less the umask). When the
//   owner or group cannot be given to it (an ordinary user writing another user's file), or the
//   folder takes no new file, the existing file is written in place instead (a failure part of
//   the way then leaves it cut short).
// - A regular file that the caller may not write, or that has no write bit at all, is refused
//   (WriteProtected for the latter when the caller is root).
// - A path that exists and is no regular file (a device, a named pipe) is written in place,
//   never replaced; a folder is refused (EISDIR). A link to a file not yet made makes it where the
//   link points.
// Returns 0, the errno value of the failure, or WriteProtected.
int ReplaceFileContent(const std::string& Path, std::string_view Data);
