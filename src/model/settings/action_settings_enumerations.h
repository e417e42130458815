#pragma once
// The six enumerations of action settings and their fixed English names, compared byte
// for byte. A name outside its list raises that list's exception: the text forms without
// a message, the element and attribute forms with one naming where the text stood. Pure
// functions; any thread.

#include <cstdint>
#include <string_view>

#include "data/xml/xml_element.h"
#include "foundation/base/debuggable_exception.h"

enum class ActiveUserRequirement : std::int32_t {
    NoRequirement = 0,
    RequireUser = 1,
    RequireNoUser = 2
};
enum class ActiveUserType : std::int32_t { AllUsers = 0, LocalUsers = 1, UsersOfGroups = 2 };
enum class ActionDeadlineBehavior : std::int32_t { ForceToRun = 0, RunAutomatically = 1 };
enum class PreActionDeadlineType : std::int32_t { Interval = 0, Absolute = 1 };
enum class RetryWaitBehavior : std::int32_t { WaitForInterval = 0, WaitForReboot = 1 };
enum class PostActionBehavior : std::int32_t { Nothing = 0, Restart = 1, Shutdown = 2 };

class UnknownActiveUserRequirement : public ExceptionPL {
    using ExceptionPL::ExceptionPL;
};
class UnknownActiveUserType : public ExceptionPL {
    using ExceptionPL::ExceptionPL;
};
class UnknownActionDeadlineBehavior : public ExceptionPL {
    using ExceptionPL::ExceptionPL;
};
class UnknownPreActionDeadlineType : public ExceptionPL {
    using ExceptionPL::ExceptionPL;
};
class UnknownRetryWaitBehavior : public ExceptionPL {
    using ExceptionPL::ExceptionPL;
};
class UnknownPostActionBehavior : public ExceptionPL {
    using ExceptionPL::ExceptionPL;
};

ActiveUserRequirement ParseActiveUserRequirement(std::string_view text);
ActiveUserType ParseActiveUserType(std::string_view text);
ActionDeadlineBehavior ParseActionDeadlineBehavior(std::string_view text);
PreActionDeadlineType ParsePreActionDeadlineType(std::string_view text);
RetryWaitBehavior ParseRetryWaitBehavior(std::string_view text);
PostActionBehavior ParsePostActionBehavior(std::string_view text);

// "true", "exists current user", "not exists current user": the relevance texts under
// which stored content objects keep the requirement.
ActiveUserRequirement ParseActiveUserRelevance(std::string_view text);

// The same lookups over an element's character data.
ActiveUserRequirement ParseActiveUserRequirement(const XMLElement& element);
ActiveUserType ParseActiveUserType(const XMLElement& element);
ActionDeadlineBehavior ParseActionDeadlineBehavior(const XMLElement& element);
PreActionDeadlineType ParsePreActionDeadlineType(const XMLElement& element);
RetryWaitBehavior ParseRetryWaitBehavior(const XMLElement& element);
PostActionBehavior ParsePostActionBehavior(const XMLElement& element);

// The same over an attribute of an element (NoSuchAttribute without it); the message
// names the attribute and the element.
RetryWaitBehavior ParseRetryWaitBehavior(const XMLElement& element, std::string_view attribute);
PostActionBehavior ParsePostActionBehavior(const XMLElement& element, std::string_view attribute);
