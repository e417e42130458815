#pragma once
// Runs a program (looked up on PATH) with its arguments, waits for it and gives its
// exit status and what it wrote to stdout and stderr together. For test set-up only:
// the arguments go to the program as they are, never through a shell.

#include <string>
#include <vector>

namespace testing_support {

struct ProgramResult {
    int exitStatus = -1;  // the exit code, or -1 when the program did not exit normally
    std::string output;
};

ProgramResult RunProgram(const std::vector<std::string>& arguments);

// Runs the program and throws std::runtime_error naming it, with its output, unless it
// exits with 0.
std::string RunProgramChecked(const std::vector<std::string>& arguments);

}  // namespace testing_support
