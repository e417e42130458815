#pragma once
// A front end for tests: it records every message box, folder prompt and progress
// status, answers folder prompts from a script (a missing answer, or no answer left,
// is a cancel), and can cancel an operation at its start or at its first report of a
// fraction below 1.0, as a user pressing Cancel would. Operations run on the calling
// thread. One thread.

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "tool/interactive/front_end.h"

class ScriptedFrontEnd : public FrontEnd {
public:
    struct Message {
        std::string text;
        MessageIcon icon = MessageIcon::None;
    };
    enum class CancelAt { Never, Start, FirstProgress };

    // The answer to the next prompt; nullopt cancels it.
    void AnswerFolder(std::optional<FileLocation> answer) { answers_.push_back(std::move(answer)); }
    void CancelOperations(CancelAt when) { cancelAt_ = when; }

    const std::vector<Message>& Messages() const { return messages_; }
    const std::vector<std::string>& Prompts() const { return prompts_; }
    // The status text of each operation run, in order.
    const std::vector<std::string>& Statuses() const { return statuses_; }

    void ShowMessage(std::string_view text, MessageIcon icon) override;
    [[nodiscard]] FileLocation BrowseForFolder(std::string_view prompt) override;
    void RunWithProgress(std::string_view status, ProgressKind kind,
                         const ProgressOperation& operation) override;

private:
    std::deque<std::optional<FileLocation>> answers_;
    CancelAt cancelAt_ = CancelAt::Never;
    std::vector<Message> messages_;
    std::vector<std::string> prompts_;
    std::vector<std::string> statuses_;
};
