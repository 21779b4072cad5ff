// Files written by curvana-cli: whole or not at all, and never a file that is not ours replaced.
#pragma once

#include <string>
#include <string_view>

// Writes data as the whole content of the file `path` as ReplaceFileContent does: a replaced
// file keeps its owner, group and mode; a file without any write bit is refused, also for root.
// Returns "" on success, else the reason in Russian.
std::string WriteWholeFile(const std::string& path, std::string_view data);

// True when both names exist and name the same file (also through links or other paths).
bool SameFile(const std::string& first, const std::string& second);

// Why the file cannot be opened for reading ("" when it can), in Russian.
std::string ReadProblem(const std::string& path);
