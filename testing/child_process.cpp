/*
 * Runs a child program to its end and collects its output. RunProgram sends stdout and stderr into
 * one pipe, drains it and only then waits for the child; RunProgramChecked turns a result other
 * than 0 into an exception.
 */
#include "testing/child_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <system_error>

extern char** environ;

namespace testing_support {

ProgramResult RunProgram(const std::vector<std::string>& arguments) {
    int pipeEnds[2];
    // Close-on-exec keeps the pipe's own descriptors out of the child; the dup2 copies made below
    // stay open there.
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
        throw std::system_error(errno, std::generic_category(), "pipe2");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);

    // The pointers borrow from arguments, which must hold at least the program name.
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // While the parent held this end open, read() would never report the end of the output.
    close(pipeEnds[1]);
    ProgramResult result;
    // posix_spawnp returns its error code; exitStatus keeps its -1.
    if (spawned != 0) {
        close(pipeEnds[0]);
        result.output =
            "cannot start " + arguments.front() + ": " + std::generic_category().message(spawned);
        return result;
    }
    char buffer[4096];
    // Drained before waitpid, since a child blocked on a full pipe would never exit.
    for (;;) {
        const ssize_t got = read(pipeEnds[0], buffer, sizeof buffer);
        if (got > 0) {
            result.output.append(buffer, static_cast<std::size_t>(got));
        } else if (got == 0 || errno != EINTR) {
            break;
        }
    }
    close(pipeEnds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::string RunProgramChecked(const std::vector<std::string>& arguments) {
    ProgramResult result = RunProgram(arguments);
    if (result.exitStatus != 0) {
        std::string command;
        for (const std::string& argument : arguments) command += argument + " ";
        throw std::runtime_error("command failed (" + std::to_string(result.exitStatus) +
                                 "): " + command + "\n" + result.output);
    }
    return std::move(result.output);
}

}  // namespace testing_support
