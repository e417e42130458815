/*
 * Talks to the user through three C streams. Message boxes and prompts go through one writer that
 * escapes and flushes, while answers are read from the input's descriptor in short waits, so that
 * a pressed interrupt key is noticed while nothing is typed. The folder prompt repeats until it
 * gets an existing folder or a cancel. An operation runs under a progress dialog, which takes its
 * reports and supplies the interruptor it checks.
 */
#include "tool/interactive/terminal_front_end.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "foundation/log/display_escapes.h"
#include "foundation/templates/message_template.h"
#include "tool/progress/progress_status_dialog.h"

namespace {

// The longest single wait for input before the interrupt key is looked at again.
constexpr int kPollMilliseconds = 100;

// Reading the descriptor's flags changes nothing and fails when the descriptor is not open, which
// makes it a harmless test.
void RequireOpen(int descriptor, std::string_view name) {
    if (fcntl(descriptor, F_GETFD) != -1) return;
    throw FrontEndSetupFailed(UTF8Message{
        FormatText(
            LiteralFormatText("Cannot set up the front end: {stream} is not open.").Append(name))
            .view()});
}

}  // namespace

TerminalFrontEnd::TerminalFrontEnd(std::FILE* input, std::FILE* output, std::FILE* progress)
    : input_(input), output_(output), progress_(progress) {}

std::unique_ptr<FrontEnd> TerminalFrontEnd::SetUpOnStandardStreams() {
    RequireOpen(STDIN_FILENO, "standard input");
    RequireOpen(STDOUT_FILENO, "standard output");
    RequireOpen(STDERR_FILENO, "standard error");
    return std::make_unique<TerminalFrontEnd>(stdin, stdout, stderr);
}

bool TerminalFrontEnd::StandardInputIsTerminal() { return isatty(STDIN_FILENO) == 1; }

void TerminalFrontEnd::Write(std::string_view text) {
    // Messages and prompts may name a file, a folder or a site as it came from outside.
    const std::string shown = EscapeForDisplay(text);
    std::fwrite(shown.data(), 1, shown.size(), output_);
    // The folder prompt ends without a line end, so without the flush it could stay in the buffer
    // while the program already waits for the answer.
    std::fflush(output_);
}

void TerminalFrontEnd::ShowMessage(std::string_view text, MessageIcon icon) {
    Write(FormatMessageBox(text, icon));
}

// Reads single bytes from the descriptor, not through the stream: a stream could take in more than
// one line, and poll would then report no input although an answer was waiting in the buffer.
std::string TerminalFrontEnd::ReadAnswer(const ScopedInterruptKey& key) {
    const int descriptor = fileno(input_);
    std::string line;
    while (true) {
        pollfd wait{descriptor, POLLIN, 0};
        const int ready = poll(&wait, 1, kPollMilliseconds);
        // Checked before the result of poll, because a Ctrl-C can itself interrupt the wait; the
        // EINTR branch below would otherwise just start another one.
        if (key.WasPressed()) throw UserCancelled();
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) throw UserCancelled();
        if (ready == 0) continue;
        char byte = 0;
        const ssize_t got = read(descriptor, &byte, 1);
        if (got < 0 && errno == EINTR) continue;
        // Zero bytes mean end of input. A line begun but not ended is dropped with the cancel, not
        // taken as the answer.
        if (got <= 0) throw UserCancelled();
        if (byte == '\n') break;
        line += byte;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

FileLocation TerminalFrontEnd::BrowseForFolder(std::string_view prompt) {
    if (isatty(fileno(input_)) != 1) throw FolderPromptNeedsTerminal();
    // Ctrl-C while the prompt is up cancels it, as the Cancel button of a browser would;
    // the key is taken before the prompt shows, so that no Ctrl-C ends the process.
    ThreadInterruptor prompting;
    const ScopedInterruptKey key(prompting);
    while (true) {
        Write(std::string(prompt) + "\nFolder (an empty answer cancels): ");
        const std::string answer = ReadAnswer(key);
        if (answer.empty()) throw UserCancelled();
        std::error_code error;
        // A relative answer is resolved against the current directory. The error code overloads
        // turn a path that cannot be examined into another round of the prompt instead of an
        // exception.
        const std::filesystem::path folder = std::filesystem::absolute(answer, error);
        if (!error && std::filesystem::is_directory(folder, error)) {
            std::filesystem::path normal = folder.lexically_normal();
            // A final separator leaves an empty last component: "/srv/in/" has no filename, and
            // its parent path is "/srv/in". The root has no filename either but must stay "/".
            if (!normal.has_filename() && normal != normal.root_path())
                normal = normal.parent_path();
            return FileLocation(normal.string());
        }
        Write("There is no folder " + answer + ".\n");
    }
}

void TerminalFrontEnd::RunWithProgress(std::string_view status, ProgressKind kind,
                                       const ProgressOperation& operation) {
    CProgressStatusDialog dialog(std::string(kInteractiveTitle), progress_);
    dialog.SetDetailText(status);
    // A marquee is put up before the operation starts and so does not depend on a first report.
    if (kind == ProgressKind::Marquee) dialog.Show();
    // The operation refers to the local dialog for both reports and cancel checks, so it must not
    // keep either reference after it returns.
    RunOperationWithProgress(dialog, [&] { operation(dialog, dialog.GetInterruptor()); });
}
