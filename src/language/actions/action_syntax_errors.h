#pragma once
// The failures of an action script: one class per broken rule, each carrying the line
// the parser stood at and a constant message that lives as long as the process. what()
// stays the type name; Message() is the text shown to an operator. Values.

#include <cstdint>
#include <string_view>

#include "foundation/base/debuggable_exception.h"

// "Non-specific syntax error." when raised itself; the base of every script failure.
class ActionSyntaxError : public DebuggableException {
public:
    explicit ActionSyntaxError(std::uint32_t line);

    std::uint32_t LineNumber() const noexcept { return line_; }
    std::string_view Message() const noexcept { return message_; }

protected:
    ActionSyntaxError(std::uint32_t line, std::string_view message)
        : line_(line), message_(message) {}

private:
    std::uint32_t line_;
    std::string_view message_;
};

#define FERRIO_ACTION_SYNTAX_ERROR(Name)    \
    class Name : public ActionSyntaxError { \
    public:                                 \
        explicit Name(std::uint32_t line);  \
    }

FERRIO_ACTION_SYNTAX_ERROR(UnknownCommand);
FERRIO_ACTION_SYNTAX_ERROR(ElseifWithoutIf);
FERRIO_ACTION_SYNTAX_ERROR(ElseifAfterElse);
FERRIO_ACTION_SYNTAX_ERROR(ElseWithoutIf);
FERRIO_ACTION_SYNTAX_ERROR(ElseAfterElse);
FERRIO_ACTION_SYNTAX_ERROR(EndifWithoutIf);
FERRIO_ACTION_SYNTAX_ERROR(InvalidInsidePrefetchBlock);
FERRIO_ACTION_SYNTAX_ERROR(InvalidOutsidePrefetchBlock);
FERRIO_ACTION_SYNTAX_ERROR(InvalidPrefetchBlockLocation);
FERRIO_ACTION_SYNTAX_ERROR(MultiplePrefetchBlocks);
FERRIO_ACTION_SYNTAX_ERROR(MissingBeginPrefetchBlock);
FERRIO_ACTION_SYNTAX_ERROR(RelevanceSubstitutionNotAllowed);
FERRIO_ACTION_SYNTAX_ERROR(RelevanceSubstitutionSyntaxError);
FERRIO_ACTION_SYNTAX_ERROR(MissingCreateFileDelimiter);
FERRIO_ACTION_SYNTAX_ERROR(MissingCreateFileEndDelimiter);
FERRIO_ACTION_SYNTAX_ERROR(MissingOverrideDelimiter);
FERRIO_ACTION_SYNTAX_ERROR(UnknownOverrideCommand);
FERRIO_ACTION_SYNTAX_ERROR(MissingOverrideCommandTerminator);
FERRIO_ACTION_SYNTAX_ERROR(ActionSyntaxIllegalFileNameError);
FERRIO_ACTION_SYNTAX_ERROR(ArgumentUnrecognized);
FERRIO_ACTION_SYNTAX_ERROR(DownloadAttributesConflictError);
FERRIO_ACTION_SYNTAX_ERROR(DownloadNameError);
FERRIO_ACTION_SYNTAX_ERROR(HashArgumentInvalid);
FERRIO_ACTION_SYNTAX_ERROR(HashArgumentMissing);
FERRIO_ACTION_SYNTAX_ERROR(HashArgumentNotAllowed);
FERRIO_ACTION_SYNTAX_ERROR(PrefetchCommandSyntaxError);
FERRIO_ACTION_SYNTAX_ERROR(SizeArgumentMissing);
FERRIO_ACTION_SYNTAX_ERROR(URLArgumentMissing);

#undef FERRIO_ACTION_SYNTAX_ERROR
