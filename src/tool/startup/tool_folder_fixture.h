#pragma once
// Test support: a scratch tool folder holding a copy of the built program, and runs of
// that copy from outside as a user would start it ("./ferrio" in the folder), as root or
// as the unprivileged user "nobody" (or killed part-way), with its own registry folder, TZ=UTC, any
// further environment the test adds and no input (/dev/null), or a terminal of its own as input
// where nothing is typed. Standard output and standard error come back apart, with the exit code.
// Tests only.

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/registry/data_protection.h"
#include "testing/scratch_directory.h"

namespace tool_test_support {

struct ProgramResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

enum class RunAs { Root, Nobody };
enum class RunInput { Nothing, Terminal };

inline std::optional<passwd> NobodyAccount() {
    const passwd* account = getpwnam("nobody");
    if (account == nullptr) return std::nullopt;
    return *account;
}

inline std::string ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// This process and the runs it starts share one machine key of the tests' own, made here
// before any run: no test writes the machine's real key file, and no run prints the notice
// of a key made anew, whichever test a fresh machine runs first. A test that wants that
// notice names a key file of its own.
inline const std::string& TestMachineKeyFile() {
    static const std::string path = [] {
        const char* set = getenv("FERRIO_MACHINE_KEY");
        if (set == nullptr || *set == '\0') {
            const std::string shared =
                (std::filesystem::temp_directory_path() / "ferrio-test-machine.key").string();
            setenv("FERRIO_MACHINE_KEY", shared.c_str(), 1);
        }
        static_cast<void>(ProtectData("x"));  // makes the key when there is none
        return MachineKeyPath();
    }();
    return path;
}

class ToolFolder {
public:
    ToolFolder() {
        static_cast<void>(TestMachineKeyFile());
        std::filesystem::copy_file(FERRIO_PROGRAM, Program());
        // Others may enter the folder and start the program, but not write there.
        std::filesystem::permissions(folder_.Path(), std::filesystem::perms(0755));
    }

    std::string Path() const { return folder_.Path().string(); }
    std::filesystem::path Join(std::string_view name) const { return folder_.Path() / name; }
    // Where a run's first crash report goes: beside the program for root, else in the
    // user's data folder (HOME is the tool folder).
    std::string FirstCrashReport() const {
        return Join(geteuid() == 0 ? "ferrio_0.dmp" : ".local/share/Corvane/ferrio_0.dmp").string();
    }
    std::filesystem::path Program() const { return Join("ferrio"); }
    // An entry "NAME=value" for the environment of later runs.
    void AddEnvironment(std::string entry) { extraEnvironment_.push_back(std::move(entry)); }
    // Later runs get none of the entries added so far.
    void ForgetEnvironment() { extraEnvironment_.clear(); }

    ProgramResult Run(const std::vector<std::string>& arguments, RunAs as = RunAs::Root) const {
        return RunUntil(arguments, as, RunInput::Nothing, {});
    }

    // As a user at a terminal starts it with its output going elsewhere: the input is a
    // terminal, on which nothing is typed.
    ProgramResult RunOnTerminal(const std::vector<std::string>& arguments) const {
        return RunUntil(arguments, RunAs::Root, RunInput::Terminal, {});
    }

    // Kills the run with SIGKILL as soon as what it wrote so far satisfies killWhen; its
    // exit code is then 128 + SIGKILL.
    ProgramResult RunKilledWhen(const std::vector<std::string>& arguments,
                                const std::function<bool(const ProgramResult&)>& killWhen) const {
        return RunUntil(arguments, RunAs::Root, RunInput::Nothing, killWhen);
    }

private:
    // A new pseudo-terminal's controller, open until the object ends, and its terminal's path.
    struct PseudoTerminal {
        PseudoTerminal() : controller(posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC)) {
            char name[128] = "";
            if (controller >= 0 && grantpt(controller) == 0 && unlockpt(controller) == 0 &&
                ptsname_r(controller, name, sizeof name) == 0) {
                path = name;
            }
        }
        ~PseudoTerminal() {
            if (controller >= 0) close(controller);
        }
        PseudoTerminal(const PseudoTerminal&) = delete;
        PseudoTerminal& operator=(const PseudoTerminal&) = delete;

        int controller;
        std::string path;
    };

    ProgramResult RunUntil(const std::vector<std::string>& arguments, RunAs as, RunInput input,
                           const std::function<bool(const ProgramResult&)>& killWhen) const {
        std::vector<std::string> texts = {"./ferrio"};
        texts.insert(texts.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& text : texts) argv.push_back(text.data());
        argv.push_back(nullptr);
        std::vector<std::string> environment = {"TZ=UTC",
                                                "FERRIO_REGISTRY_DIR=" + Path() + "/registry",
                                                "PATH=/usr/bin:/bin", "HOME=" + Path()};
        if (const char* asan = getenv("ASAN_OPTIONS"))
            environment.push_back(std::string("ASAN_OPTIONS=") + asan);
        environment.insert(environment.end(), extraEnvironment_.begin(), extraEnvironment_.end());
        const bool ownKey = std::any_of(
            extraEnvironment_.begin(), extraEnvironment_.end(),
            [](const std::string& entry) { return entry.starts_with("FERRIO_MACHINE_KEY="); });
        if (!ownKey) environment.push_back("FERRIO_MACHINE_KEY=" + TestMachineKeyFile());
        std::vector<char*> envp;
        for (std::string& entry : environment) envp.push_back(entry.data());
        envp.push_back(nullptr);
        const std::optional<passwd> nobody = NobodyAccount();

        std::optional<PseudoTerminal> terminal;
        if (input == RunInput::Terminal && terminal.emplace().path.empty()) return {};
        const std::string inputPath = terminal ? terminal->path : "/dev/null";
        int out[2];
        int err[2];
        if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) return {};
        const std::string folder = Path();
        const pid_t child = fork();
        if (child == 0) {
            dup2(out[1], STDOUT_FILENO);
            dup2(err[1], STDERR_FILENO);
            const int in = open(inputPath.c_str(), O_RDONLY | O_NOCTTY);
            if (in < 0 || dup2(in, STDIN_FILENO) < 0) _exit(124);
            if (chdir(folder.c_str()) != 0) _exit(125);
            if (as == RunAs::Nobody) {
                if (!nobody || setgroups(0, nullptr) != 0 || setgid(nobody->pw_gid) != 0 ||
                    setuid(nobody->pw_uid) != 0) {
                    _exit(126);
                }
            }
            execve("./ferrio", argv.data(), envp.data());
            _exit(127);
        }
        close(out[1]);
        close(err[1]);
        ProgramResult result;
        std::array<pollfd, 2> streams = {pollfd{out[0], POLLIN, 0}, pollfd{err[0], POLLIN, 0}};
        std::string* targets[] = {&result.out, &result.err};
        int open = 2;
        while (open > 0 && poll(streams.data(), streams.size(), 30'000) > 0) {
            for (std::size_t i = 0; i < streams.size(); ++i) {
                if (streams[i].fd < 0 || streams[i].revents == 0) continue;
                char buffer[4096];
                const ssize_t got = read(streams[i].fd, buffer, sizeof buffer);
                if (got > 0) {
                    targets[i]->append(buffer, static_cast<std::size_t>(got));
                    if (killWhen && killWhen(result)) kill(child, SIGKILL);
                } else {
                    close(streams[i].fd);
                    streams[i].fd = -1;
                    --open;
                }
            }
        }
        int status = 0;
        waitpid(child, &status, 0);
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return result;
    }

    testing_support::ScratchDirectory folder_;
    std::vector<std::string> extraEnvironment_;
};

// The interactive mode's question for the folder of a new request and the tool's copy.
inline const std::string kFolderPrompt =
    "Please choose a folder to save an ferrio request file and the ferrio tool.";

// What every run prints first.
inline constexpr std::string_view kBanner =
    "Norlund Corvane Ferrio Tool\nCopyright (C) Norlund Corvane. All rights reserved.\n";

}  // namespace tool_test_support
