/*
 * Walks an action script through a string_view that shrinks as text is consumed. A caller loops on
 * ReadCommand, which cuts off one command line, and hands the same view to CheckCommand, which
 * applies the block rules and steps over a body. The body must be skipped before the next
 * ReadCommand, or its lines would be looked up as commands. The line count, the stack of
 * conditional blocks and the prefetch flags carry over from one command to the next.
 */
#include "language/actions/action_shell_parser.h"

#include "data/text/token_cursor.h"
#include "foundation/text/ascii_case.h"
#include "language/actions/action_syntax_errors.h"
#include "language/actions/relevance_substitution.h"

namespace {

constexpr VersionNumber kNoVersion{{0, 0, 0, 0}, 4};

// Line breaks count as space, so SkipSpace also crosses blank lines, and ReadCommand passes them
// uncounted.
bool IsScriptSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view SkipSpace(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsScriptSpace(text[i])) ++i;
    return text.substr(i);
}

std::string_view TrimSpace(std::string_view text) {
    text = SkipSpace(text);
    while (!text.empty() && IsScriptSpace(text.back())) text.remove_suffix(1);
    return text;
}

// A plain loop: find_first_of searches the set once per byte.
std::size_t LineEnd(std::string_view text) {
    std::size_t end = 0;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
    return end;
}

// Past one line break at `end`: CR LF and LF CR count as one.
std::string_view PastBreak(std::string_view text, std::size_t end) {
    if (end >= text.size()) return {};
    std::size_t next = end + 1;
    // Two equal characters are two breaks: in "\n\n" the second one stays and ends a blank body
    // line of its own.
    if (next < text.size() && (text[next] == '\r' || text[next] == '\n') && text[next] != text[end])
        ++next;
    return text.substr(next);
}

}  // namespace

ActionShellParser::ActionShellParser() { ResetAll(); }

void ActionShellParser::Reset() {
    line_ = 0;
    code_ = 0;
    keyword_ = {};
    argument_ = {};
    blocks_.clear();
    prefetchBlockSeen_ = false;
    insidePrefetchBlock_ = false;
    commandSeen_ = false;
}

void ActionShellParser::ResetAll() {
    Reset();
    minimumVersion_ = kNoVersion;
}

bool ActionShellParser::ReadCommand(std::string_view& remaining) {
    code_ = 0;
    remaining = SkipSpace(remaining);
    if (remaining.empty()) return false;
    ++line_;

    const std::size_t end = LineEnd(remaining);
    // The lookup sees all the remaining text, but keywords hold no line breaks, so a match ends at
    // or before `end` and the length subtracted below cannot wrap.
    const ActionCommand* command = FindLeadingCommand(remaining);
    if (command == nullptr) {
        argument_ = remaining.substr(0, end);
        // The view moves on before the throw, so a caller that catches the error can continue with
        // the next line.
        remaining = SkipSpace(remaining.substr(end));
        throw UnknownCommand(line_);
    }
    code_ = command->code;
    keyword_ = command->keyword;
    argument_ = remaining.substr(keyword_.size(), end - keyword_.size());
    if (!argument_.empty() && argument_.front() == ' ') argument_.remove_prefix(1);
    if (VersionLessThan(minimumVersion_, command->minimumVersion))
        minimumVersion_ = command->minimumVersion;

    // Blank lines after this command belong to its body and are counted, so a single break is
    // removed instead of all white space. std::min covers a command on the last line, where end +
    // 1 would exceed the size and substr would throw.
    if (IsCode(ActionCode::CreateFileUntil)) {
        // The body's first line stays intact, blank or not.
        remaining = end < remaining.size() && remaining[end] == '\r' &&
                            end + 1 < remaining.size() && remaining[end + 1] == '\n'
                        ? remaining.substr(end + 2)
                        : remaining.substr(std::min(end + 1, remaining.size()));
        if (SkipSpace(remaining).empty()) remaining = {};
    } else {
        remaining = SkipSpace(remaining.substr(end));
    }
    return true;
}

// Looking at the innermost block is enough, because PushIf copies the activity of the enclosing
// one into it.
bool ActionShellParser::IsBlockActive() const noexcept {
    return blocks_.empty() || blocks_.back().active;
}

bool ActionShellParser::HasRelevanceSubstitution() const {
    return ::HasRelevanceSubstitution(argument_, line_);
}

void ActionShellParser::PushIf() {
    const bool active = IsBlockActive();
    blocks_.push_back(Block{active, active, false});
}

// The old block is popped first so that PushIf sees the enclosing one. With every condition true,
// `taken` is false only inside an inactive block, where PushIf again yields an inactive branch.
// For "if, elseif, else" the top block goes {true, true, false}, {false, true, false}, {false,
// true, true}.
void ActionShellParser::CheckElseIf() {
    if (blocks_.empty()) throw ElseifWithoutIf(line_);
    if (blocks_.back().elseSeen) throw ElseifAfterElse(line_);
    const Block popped = blocks_.back();
    blocks_.pop_back();
    if (popped.taken)
        blocks_.push_back(Block{false, true, false});
    else
        PushIf();
}

void ActionShellParser::CheckElse() {
    if (blocks_.empty()) throw ElseWithoutIf(line_);
    if (blocks_.back().elseSeen) throw ElseAfterElse(line_);
    const Block popped = blocks_.back();
    blocks_.pop_back();
    blocks_.push_back(Block{popped.taken ? false : IsBlockActive(), true, true});
}

// Accepts any run of "save" and "open" before the address. A "now" among them returns before the
// last two checks, so "download now" may follow a closed prefetch block and may hold a
// substitution, but is still refused inside the block.
void ActionShellParser::CheckDownload(CommandFindings& findings) {
    if (insidePrefetchBlock_) throw InvalidInsidePrefetchBlock(line_);
    findings.collect = true;
    TokenCursor cursor(argument_);
    for (std::string_view token = cursor.NextToken(TokenQuotes::Strip);
         token == "save" || token == "open" || token == "now";
         token = cursor.NextToken(TokenQuotes::Strip)) {
        if (token == "now") {
            // "download now" fetches on the client at once; nothing to carry.
            findings.collect = false;
            return;
        }
    }
    if (prefetchBlockSeen_) throw InvalidOutsidePrefetchBlock(line_);
    if (HasRelevanceSubstitution()) throw RelevanceSubstitutionNotAllowed(line_);
}

CommandFindings ActionShellParser::CheckCommand(std::string_view& remaining) {
    // The old value is kept because "begin prefetch block" sets the flag itself and would
    // otherwise fail its own location check. Comments leave the flag alone and may come first.
    const bool commandSeenBefore = commandSeen_;
    if (!IsCode(ActionCode::Comment)) commandSeen_ = true;
    CommandFindings findings;

    switch (static_cast<ActionCode>(code_)) {
        case ActionCode::If:
            PushIf();
            break;
        case ActionCode::ElseIf:
            CheckElseIf();
            break;
        case ActionCode::Else:
            CheckElse();
            break;
        case ActionCode::EndIf:
            if (blocks_.empty()) throw EndifWithoutIf(line_);
            blocks_.pop_back();
            break;
        case ActionCode::BeginPrefetchBlock:
            // Tested before the location, so a second begin is reported as a duplicate although
            // commands precede it.
            if (prefetchBlockSeen_ || insidePrefetchBlock_) throw MultiplePrefetchBlocks(line_);
            if (commandSeenBefore) throw InvalidPrefetchBlockLocation(line_);
            prefetchBlockSeen_ = true;
            insidePrefetchBlock_ = true;
            break;
        case ActionCode::EndPrefetchBlock:
            if (!insidePrefetchBlock_) throw MissingBeginPrefetchBlock(line_);
            insidePrefetchBlock_ = false;
            break;
        case ActionCode::AddPrefetchItem:
            if (!insidePrefetchBlock_) throw InvalidOutsidePrefetchBlock(line_);
            if (HasRelevanceSubstitution())
                findings.substituted = true;
            else
                findings.collect = true;
            break;
        case ActionCode::AddNohashPrefetchItem:
            if (!insidePrefetchBlock_) throw InvalidOutsidePrefetchBlock(line_);
            if (HasRelevanceSubstitution()) throw RelevanceSubstitutionNotAllowed(line_);
            findings.collect = true;
            break;
        case ActionCode::CollectPrefetchItems:
        case ActionCode::ExecutePrefetchPlugin:
            if (!insidePrefetchBlock_) throw InvalidOutsidePrefetchBlock(line_);
            break;
        case ActionCode::Prefetch:
            // The inside test comes first: prefetchBlockSeen_ is also true within the block, and
            // the reverse order would report the wrong error.
            if (insidePrefetchBlock_) throw InvalidInsidePrefetchBlock(line_);
            if (prefetchBlockSeen_) throw InvalidOutsidePrefetchBlock(line_);
            findings.collect = true;
            break;
        case ActionCode::Download:
            CheckDownload(findings);
            break;
        case ActionCode::DownloadAs:
            if (insidePrefetchBlock_) throw InvalidInsidePrefetchBlock(line_);
            if (prefetchBlockSeen_) throw InvalidOutsidePrefetchBlock(line_);
            if (HasRelevanceSubstitution()) throw RelevanceSubstitutionNotAllowed(line_);
            findings.collect = true;
            break;
        case ActionCode::Comment:
        case ActionCode::Parameter:
        case ActionCode::ActionParameterQuery:
            break;
        default:
            if (insidePrefetchBlock_) throw InvalidInsidePrefetchBlock(line_);
            break;
    }

    // Runs after the switch, so a multi-line command inside a prefetch block throws at its own
    // line before any body line is counted.
    if (IsCode(ActionCode::CreateFileUntil)) SkipCreateFileBody(remaining);
    if (IsCode(ActionCode::Override)) SkipOverrideBody(remaining);
    return findings;
}

// Callers check that text is left, since an empty view would still add a line.
std::string_view ActionShellParser::ReadBodyLine(std::string_view& remaining) {
    const std::size_t end = LineEnd(remaining);
    const std::string_view line = remaining.substr(0, end);
    remaining = PastBreak(remaining, end);
    ++line_;
    return line;
}

// The delimiter is the first token of the argument and ends the body wherever it appears in a
// line, in exact case: "xENDx" closes "until END". If it never comes, the error carries the number
// of the last body line read.
void ActionShellParser::SkipCreateFileBody(std::string_view& remaining) {
    TokenCursor cursor;
    const std::string_view delimiter = ReadFirstToken(cursor, argument_, TokenQuotes::Keep);
    if (delimiter.empty()) throw MissingCreateFileDelimiter(line_);
    while (!remaining.empty()) {
        if (ReadBodyLine(remaining).find(delimiter) != std::string_view::npos) return;
    }
    throw MissingCreateFileEndDelimiter(line_);
}

// The body ends at a line that starts with the overridden keyword, in any case and with outer
// space trimmed. That line is consumed here and is not read again as a command.
void ActionShellParser::SkipOverrideBody(std::string_view& remaining) {
    TokenCursor cursor;
    const std::string_view keyword = ReadFirstToken(cursor, argument_, TokenQuotes::Keep);
    if (keyword.empty()) throw MissingOverrideDelimiter(line_);
    if (!EqualIgnoringCase(keyword, "run") && !EqualIgnoringCase(keyword, "wait"))
        throw UnknownOverrideCommand(line_);
    while (!remaining.empty()) {
        if (StartsWithWord(keyword, TrimSpace(ReadBodyLine(remaining)))) return;
    }
    throw MissingOverrideCommandTerminator(line_);
}
