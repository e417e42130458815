#pragma once
// What the interactive mode shows the user and asks of them, behind one small
// interface: a message box (the title, an icon word and the text), a folder prompt,
// and an operation run on a worker while its progress is shown with a Cancel. The
// terminal implementation is terminal_front_end.h; tests use scripted_front_end.h.
// A front end belongs to the thread that made it (the interactive mode's UI thread).

#include <functional>
#include <string>
#include <string_view>

#include "foundation/base/debuggable_exception.h"
#include "foundation/files/file_location.h"
#include "foundation/progress/interruptor.h"
#include "foundation/progress/progress_receiver.h"

// The title of every message box and progress display of the interactive mode.
inline constexpr std::string_view kInteractiveTitle = "Norlund Corvane Ferrio Tool";

enum class MessageIcon { None, Warning, Error };
// Whether the operation reports a fraction done, or only its end (a moving bar).
enum class ProgressKind { Fraction, Marquee };

// The front end cannot be made: there is nothing to show it on. "Cannot set up the
// front end: {reason}"
class FrontEndSetupFailed : public ExceptionPL {
public:
    using ExceptionPL::ExceptionPL;
};

// The folder prompt was asked for with nothing to ask it on (no terminal): an outcome
// of how the tool was started, not a fault, so no crash report is written for it.
class FolderPromptNeedsTerminal : public NonDumpableDebuggableException {};

// Runs on the worker thread with the front end's progress receiver and interruptor.
using ProgressOperation = std::function<void(ProgressReceiver&, Interruptor&)>;

class FrontEnd {
public:
    virtual ~FrontEnd() = default;

    virtual void ShowMessage(std::string_view text, MessageIcon icon) = 0;
    // The folder the user chose; UserCancelled when they chose none,
    // FolderPromptNeedsTerminal when there is no terminal to ask on.
    [[nodiscard]] virtual FileLocation BrowseForFolder(std::string_view prompt) = 0;
    // Shows the status while the operation runs on a worker, joins it and throws its
    // exception again (StopRequest after a cancel that reached one of its checks).
    virtual void RunWithProgress(std::string_view status, ProgressKind kind,
                                 const ProgressOperation& operation) = 0;
};

// "Warning", "Error", or empty for no icon.
[[nodiscard]] std::string_view IconWord(MessageIcon icon);
// The message box as the terminal shows it: the title with the icon word, then the text.
[[nodiscard]] std::string FormatMessageBox(std::string_view text, MessageIcon icon);
