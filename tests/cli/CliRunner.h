// Runs the built curvana-cli in a child process and collects its output and exit status.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct CliResult {
    int Status = -1; // the exit status; -1 when the program did not exit normally
    int Signal = 0;  // the signal that ended it, when one did
    std::string Out; // standard output
    std::string Err; // standard error
};

// Where the child's standard output goes and what limits it runs under.
struct CliSetup {
    // NAME=VALUE is set in the child on top of the test's own environment; a bare NAME is
    // removed from it.
    std::vector<std::string> Environment;
    std::string OutputPath;      // standard output goes to this file instead of being collected
    bool ClosedPipe = false;     // standard output is a pipe whose reading end is closed
    long long MemoryLimit = 0;   // address-space limit in bytes (RLIMIT_AS), 0 for none
    long long FileSizeLimit = 0; // largest file it may write in bytes (RLIMIT_FSIZE), 0 for none
};

// Runs curvana-cli with the arguments; `environment` entries as in CliSetup.
CliResult RunCli(const std::vector<std::string>& args,
                 const std::vector<std::string>& environment = {});
CliResult RunCli(const std::vector<std::string>& args, const CliSetup& setup);

// True when this test (and so the program under test) is built with AddressSanitizer, which
// reserves more address space than any memory limit a test would set.
constexpr bool UnderAddressSanitizer =
#if defined(__SANITIZE_ADDRESS__)
    true;
#else
    false;
#endif
