/*
 * Binds each error class to its fixed message. The constructors take just the line number and pass
 * it with a string literal to the protected base constructor, which stores a view of the text
 * without copying it. A message must therefore remain a literal or have equal lifetime; a view of
 * a temporary string would dangle once the exception travels up to its handler.
 */
#include "language/actions/action_syntax_errors.h"

// Delegates to the protected constructor, so a directly raised base error also has a message.
ActionSyntaxError::ActionSyntaxError(std::uint32_t line)
    : ActionSyntaxError(line, "Non-specific syntax error.") {}

UnknownCommand::UnknownCommand(std::uint32_t line)
    : ActionSyntaxError(line, "Unknown action command.") {}

ElseifWithoutIf::ElseifWithoutIf(std::uint32_t line)
    : ActionSyntaxError(line, "ElseIf encountered without If.") {}

ElseifAfterElse::ElseifAfterElse(std::uint32_t line)
    : ActionSyntaxError(line, "Elseif encountered after Else.") {}

ElseWithoutIf::ElseWithoutIf(std::uint32_t line)
    : ActionSyntaxError(line, "Else encountered without If.") {}

ElseAfterElse::ElseAfterElse(std::uint32_t line)
    : ActionSyntaxError(line, "Else encountered after Else.") {}

EndifWithoutIf::EndifWithoutIf(std::uint32_t line)
    : ActionSyntaxError(line, "Endif encountered without If.") {}

// Inside a block the parser accepts conditionals, comments, parameters and the block's own
// commands; others end here.
InvalidInsidePrefetchBlock::InvalidInsidePrefetchBlock(std::uint32_t line)
    : ActionSyntaxError(line, "Command invalid inside prefetch block.") {}

// Covers two cases: a block command with no open block, and a collected download or "prefetch"
// after the block has closed.
InvalidOutsidePrefetchBlock::InvalidOutsidePrefetchBlock(std::uint32_t line)
    : ActionSyntaxError(line, "Command invalid outside prefetch block.") {}

InvalidPrefetchBlockLocation::InvalidPrefetchBlockLocation(std::uint32_t line)
    : ActionSyntaxError(line, "Only comments and blank lines are allowed before prefetch block.") {}

// Raised for a begin nested in an open block as well as for one after a closed block.
MultiplePrefetchBlocks::MultiplePrefetchBlocks(std::uint32_t line)
    : ActionSyntaxError(line, "Only a single begin prefetch block is allowed.") {}

MissingBeginPrefetchBlock::MissingBeginPrefetchBlock(std::uint32_t line)
    : ActionSyntaxError(line, "End prefetch block found before begin prefetch block.") {}

RelevanceSubstitutionNotAllowed::RelevanceSubstitutionNotAllowed(std::uint32_t line)
    : ActionSyntaxError(line, "Relevance substitution not allowed.") {}

RelevanceSubstitutionSyntaxError::RelevanceSubstitutionSyntaxError(std::uint32_t line)
    : ActionSyntaxError(line, "Relevance substitution missing trailing '}'.") {}

MissingCreateFileDelimiter::MissingCreateFileDelimiter(std::uint32_t line)
    : ActionSyntaxError(line, "Missing 'createfile until' end delimiter definition.") {}

// The line is the last body line read, or the command's own line when no body follows.
MissingCreateFileEndDelimiter::MissingCreateFileEndDelimiter(std::uint32_t line)
    : ActionSyntaxError(line, "Missing 'createfile until' end delimiter in action.") {}

MissingOverrideDelimiter::MissingOverrideDelimiter(std::uint32_t line)
    : ActionSyntaxError(line, "Missing 'override' end delimiter in definition.") {}

// The parser accepts "run" and "wait", in any case; any other first word, such as "waithidden",
// ends here.
UnknownOverrideCommand::UnknownOverrideCommand(std::uint32_t line)
    : ActionSyntaxError(line, "Overrides not available for this command.") {}

MissingOverrideCommandTerminator::MissingOverrideCommandTerminator(std::uint32_t line)
    : ActionSyntaxError(line, "Missing 'override' end delimiter in action.") {}

ActionSyntaxIllegalFileNameError::ActionSyntaxIllegalFileNameError(std::uint32_t line)
    : ActionSyntaxError(line, "Invalid filename.") {}

ArgumentUnrecognized::ArgumentUnrecognized(std::uint32_t line)
    : ActionSyntaxError(line, "Argument is not recognized.") {}

DownloadAttributesConflictError::DownloadAttributesConflictError(std::uint32_t line)
    : ActionSyntaxError(line, "Download attributes of same-named files conflict.") {}

// The two literals are joined into one, so the space closing the first keeps "characters" and
// "a-z" apart.
DownloadNameError::DownloadNameError(std::uint32_t line)
    : ActionSyntaxError(line,
                        "Download name is invalid.  Name must only be composed of ASCII characters "
                        "a-z, A-Z, 0-9, -, _, and non-leading periods.") {}

HashArgumentInvalid::HashArgumentInvalid(std::uint32_t line)
    : ActionSyntaxError(line, "Hash argument is invalid.") {}

// The part in angle brackets is shown as written; no algorithm name is filled in, since messages
// are constant.
HashArgumentMissing::HashArgumentMissing(std::uint32_t line)
    : ActionSyntaxError(line, "Missing required argument <hashalgorithm>=.") {}

HashArgumentNotAllowed::HashArgumentNotAllowed(std::uint32_t line)
    : ActionSyntaxError(line, "Argument not allowed <hashalgorithm>=.") {}

PrefetchCommandSyntaxError::PrefetchCommandSyntaxError(std::uint32_t line)
    : ActionSyntaxError(line, "Prefetch command syntax error.") {}

SizeArgumentMissing::SizeArgumentMissing(std::uint32_t line)
    : ActionSyntaxError(line, "Missing required argument size=.") {}

URLArgumentMissing::URLArgumentMissing(std::uint32_t line)
    : ActionSyntaxError(line, "Missing required argument url=.") {}
