#pragma once
// The interactive mode's front end on a terminal: message boxes and the folder prompt
// on the output stream, answers read from the input, progress through the progress
// display on its own stream with Ctrl-C as Cancel. The folder prompt needs a terminal
// on the input (FolderPromptNeedsTerminal without one); an empty answer, end of input or
// Ctrl-C is a cancel (UserCancelled). The streams belong to the caller and must outlive
// the front end; one thread (the UI thread) uses it.

#include <cstdio>
#include <memory>

#include "tool/interactive/front_end.h"
#include "tool/progress/interrupt_key.h"

class TerminalFrontEnd : public FrontEnd {
public:
    TerminalFrontEnd(std::FILE* input, std::FILE* output, std::FILE* progress);

    // On the process's standard input, output and error; FrontEndSetupFailed when one
    // of them is not open.
    [[nodiscard]] static std::unique_ptr<FrontEnd> SetUpOnStandardStreams();
    // Whether the process's standard input is a terminal, which the mode asks on.
    [[nodiscard]] static bool StandardInputIsTerminal();

    void ShowMessage(std::string_view text, MessageIcon icon) override;
    [[nodiscard]] FileLocation BrowseForFolder(std::string_view prompt) override;
    void RunWithProgress(std::string_view status, ProgressKind kind,
                         const ProgressOperation& operation) override;

private:
    void Write(std::string_view text);
    // One line of the input without its line end; UserCancelled at end of input or
    // when the key was pressed.
    [[nodiscard]] std::string ReadAnswer(const ScopedInterruptKey& key);

    std::FILE* input_;
    std::FILE* output_;
    std::FILE* progress_;
};
