#pragma once
// ActionShellParser: reads an action script command by command without running it. It
// counts lines, raises the minimum client version, applies the rules of conditional and
// prefetch blocks (every condition counts as true) and steps over the bodies of
// "createfile until" and "override". Failures throw the ActionSyntaxError family with
// the current line. The argument is a view into the script, which must outlive its use.
// One thread, one script at a time.

#include <cstdint>
#include <string_view>
#include <vector>

#include "foundation/grammar/version_number.h"
#include "language/actions/action_command_table.h"

// What CheckCommand found: a download statement to gather, or an "add prefetch item"
// with a relevance substitution, left to the line-oriented prefetch reader.
struct CommandFindings {
    bool collect = false;
    bool substituted = false;
};

class ActionShellParser {
public:
    ActionShellParser();
    virtual ~ActionShellParser() = default;

    // The initial state, except that the minimum version is kept.
    void Reset();

    // Reads the next command from `remaining` and moves it past the line. False when only
    // white space is left. Throws UnknownCommand (the line becomes the argument).
    [[nodiscard]] bool ReadCommand(std::string_view& remaining);
    // Applies the block rules to the command just read and steps over its body.
    [[nodiscard]] CommandFindings CheckCommand(std::string_view& remaining);

    [[nodiscard]] bool IsBlockActive() const noexcept;
    [[nodiscard]] bool HasRelevanceSubstitution() const;
    void SkipCreateFileBody(std::string_view& remaining);
    void SkipOverrideBody(std::string_view& remaining);

    std::int32_t CommandCode() const noexcept { return code_; }
    std::string_view Keyword() const noexcept { return keyword_; }
    std::string_view Argument() const noexcept { return argument_; }
    std::uint32_t LineNumber() const noexcept { return line_; }
    const VersionNumber& MinimumVersion() const noexcept { return minimumVersion_; }

protected:
    bool IsCode(ActionCode code) const noexcept { return code_ == static_cast<std::int32_t>(code); }
    // Starts a new script from scratch, minimum version included.
    void ResetAll();

private:
    struct Block {
        bool active;
        bool taken;
        bool elseSeen;
    };

    void PushIf();
    void CheckElseIf();
    void CheckElse();
    void CheckDownload(CommandFindings& findings);
    // Reads one body line of a multi-line command and counts it.
    std::string_view ReadBodyLine(std::string_view& remaining);

    // 32 bits: scripts may run well past 65,535 lines.
    std::uint32_t line_ = 0;
    std::int32_t code_ = 0;
    std::string_view keyword_;
    std::string_view argument_;
    VersionNumber minimumVersion_;
    std::vector<Block> blocks_;
    bool prefetchBlockSeen_ = false;
    bool insidePrefetchBlock_ = false;
    bool commandSeen_ = false;
};
