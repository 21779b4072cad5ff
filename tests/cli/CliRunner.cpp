/*
 * Starts the program under test in a forked child and collects what it leaves behind. Standard
 * input is /dev/null. Standard output goes to a temporary file, to a caller-given file, or to a
 * pipe with no reader. Standard error goes to a temporary file. The parent waits for the child,
 * then reads the files back into a CliResult. Environment edits and resource limits are applied
 * only in the child, after redirection and before execv, so the test process keeps its own. The
 * vector-only RunCli just wraps the CliSetup form.
 */
#include "tests/cli/CliRunner.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#ifndef CURVANA_CLI_PATH
#error "CURVANA_CLI_PATH names the curvana-cli executable under test"
#endif

namespace {

// Reads the whole file as raw bytes; a path that cannot be opened yields an empty string.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// mkstemp replaces the six X's with a unique suffix and creates the file. Only the name is kept:
// the descriptor is closed so the child can reopen the file with O_TRUNC.
std::string TempFile() {
    char name[] = "/tmp/curvana-cli-test-XXXXXX";
    int fd = mkstemp(name);
    if (fd >= 0) close(fd);
    return name;
}

} // namespace

CliResult RunCli(const std::vector<std::string>& args,
                 const std::vector<std::string>& environment) {
    CliSetup setup;
    setup.Environment = environment;
    return RunCli(args, setup);
}

CliResult RunCli(const std::vector<std::string>& args, const CliSetup& setup) {
    // A caller-given OutputPath is neither read back nor removed, so Out stays empty for such
    // runs.
    const std::string outPath = setup.OutputPath.empty() ? TempFile() : setup.OutputPath;
    const std::string errPath = TempFile();
    std::vector<std::string> argv{CURVANA_CLI_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    // execv needs mutable char pointers ending in a null. They point into argv, which stays alive
    // until execv is called.
    std::vector<char*> pointers;
    for (std::string& arg : argv)
        pointers.push_back(arg.data());
    pointers.push_back(nullptr);

    int pipeEnds[2] = {-1, -1};
    // The read end is closed before fork. Any write by the child then gets EPIPE, or SIGPIPE once
    // that signal is back at its default.
    if (setup.ClosedPipe) {
        if (pipe(pipeEnds) != 0) return CliResult{};
        close(pipeEnds[0]); // no reader from the start
    }

    std::fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
        int out = -1;
        if (setup.ClosedPipe) {
            out = pipeEnds[1];
        } else {
            out = open(outPath.c_str(), O_WRONLY | O_TRUNC);
        }
        int err = open(errPath.c_str(), O_WRONLY | O_TRUNC);
        int in = open("/dev/null", O_RDONLY);
        // Exit status 126 marks a redirection that could not be opened, kept apart from 127 for a
        // failed execv.
        if (out < 0 || err < 0 || in < 0) _exit(126);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        // The test runner may ignore SIGPIPE; the program must cope with either.
        signal(SIGPIPE, SIG_DFL);
        for (const std::string& entry : setup.Environment) {
            size_t equals = entry.find('=');
            if (equals == std::string::npos)
                unsetenv(entry.c_str());
            else
                setenv(entry.substr(0, equals).c_str(), entry.substr(equals + 1).c_str(), 1);
        }
        if (setup.MemoryLimit > 0) {
            const rlimit limit{static_cast<rlim_t>(setup.MemoryLimit),
                               static_cast<rlim_t>(setup.MemoryLimit)};
            setrlimit(RLIMIT_AS, &limit);
        }
        if (setup.FileSizeLimit > 0) {
            const rlimit limit{static_cast<rlim_t>(setup.FileSizeLimit),
                               static_cast<rlim_t>(setup.FileSizeLimit)};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        execv(pointers[0], pointers.data());
        _exit(127);
    }
    // The parent drops its copy of the write end, so the child holds the pipe's only end.
    if (setup.ClosedPipe) close(pipeEnds[1]);
    CliResult result;
    int status = 0;
    // If fork or waitpid fails, Status stays -1 and Signal stays 0.
    if (child > 0 && waitpid(child, &status, 0) == child) {
        if (WIFEXITED(status)) result.Status = WEXITSTATUS(status);
        if (WIFSIGNALED(status)) result.Signal = WTERMSIG(status);
    }
    if (setup.OutputPath.empty()) {
        result.Out = ReadAll(outPath);
        std::remove(outPath.c_str());
    }
    // Standard error is always collected from the temporary file and then removed, whatever
    // OutputPath is.
    result.Err = ReadAll(errPath);
    std::remove(errPath.c_str());
    return result;
}
