// The commands of curvana-cli; each takes the arguments after its name and returns the exit status.
#pragma once

#include <string>
#include <vector>

using Arguments = std::vector<std::string>;

// Exit statuses shared by every command.
enum ExitStatus : int {
    ExitOk = 0,
    ExitFailure = 2,   // the input could not be built, read or written
    ExitUndefined = 3, // every value printed was undefined or a fault
    ExitUsage = 64,    // the command line itself is wrong
};

int RunEval(const Arguments& args);
int RunDerive(const Arguments& args);
int RunTangent(const Arguments& args);
int RunSimplify(const Arguments& args);
int RunRender(const Arguments& args, int argc, char** argv);
int RunAnalyze(const Arguments& args);

// Prints "curvana-cli: " + message and the usage line of the command to standard error;
// returns ExitUsage.
int UsageError(const std::string& message, const char* usage);
