// The commands of curvana-cli; each takes the arguments after its name and returns the exit status.
#pragma once

#include <string>
#include <vector>

class TOutput;

using Arguments = std::vector<std::string>;

// Exit statuses shared by every command.
enum ExitStatus : int {
    ExitOk = 0,
    ExitFailure = 2,   // the input could not be built, read or written
    ExitUndefined = 3, // every value printed was undefined or a fault
    ExitUsage = 64,    // the command line itself is wrong
};

int RunEval(const Arguments& args, TOutput& out);
int RunDerive(const Arguments& args, TOutput& out);
int RunTangent(const Arguments& args, TOutput& out);
int RunSimplify(const Arguments& args, TOutput& out);
int RunRender(const Arguments& args, int argc, char** argv, TOutput& out);
int RunAnalyze(const Arguments& args, TOutput& out);
int RunIntegrate(const Arguments& args, TOutput& out);

// Prints "curvana-cli: " + message and the usage line of the command to standard error;
// returns ExitUsage.
int UsageError(const std::string& message, const char* usage);

// True when the arguments ask for help ("--help" or "-h" before any "--"); the command then
// prints its usage on standard output and ends with ExitOk.
bool AsksForHelp(const Arguments& args);
int PrintUsage(const char* usage, TOutput& out);
