// Runs the built curvana-cli in a child process and collects its output and exit status.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct CliResult {
    int Status = -1; // the exit status; -1 when the program did not exit normally
    std::string Out; // standard output
    std::string Err; // standard error
};

// Runs curvana-cli with the arguments; `environment` entries NAME=VALUE are set in the child
// on top of the test's own environment.
CliResult RunCli(const std::vector<std::string>& args,
                 const std::vector<std::string>& environment = {});
