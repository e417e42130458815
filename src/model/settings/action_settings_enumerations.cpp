/*
 * Turns fixed names into enumeration values by searching small constant tables. The public
 * functions are thin wrappers that choose a table and an exception type, then pass on to one of
 * three templates, for bare text, an element's text or an attribute's value. All three search
 * through Find and differ in where the text comes from and what the exception says when nothing
 * matches. The tables are constants, so no call affects another.
 */
#include "model/settings/action_settings_enumerations.h"

#include <cstddef>

#include "foundation/templates/message_template.h"

namespace {

// One table entry. The name is a view, so it must refer to storage that lasts as long as the
// table, as the string literals below do.
template <typename E>
struct NamedValue {
    std::string_view name;
    E value;
};

constexpr NamedValue<ActiveUserRequirement> kRequirementNames[] = {
    {"NoRequirement", ActiveUserRequirement::NoRequirement},
    {"RequireUser", ActiveUserRequirement::RequireUser},
    {"RequireNoUser", ActiveUserRequirement::RequireNoUser},
};
// A second vocabulary for the same enumeration, kept apart so that neither form accepts the
// other's texts: "true" is refused by ParseActiveUserRequirement, and "RequireUser" by
// ParseActiveUserRelevance.
constexpr NamedValue<ActiveUserRequirement> kRequirementRelevances[] = {
    {"true", ActiveUserRequirement::NoRequirement},
    {"exists current user", ActiveUserRequirement::RequireUser},
    {"not exists current user", ActiveUserRequirement::RequireNoUser},
};
constexpr NamedValue<ActiveUserType> kUserTypeNames[] = {
    {"AllUsers", ActiveUserType::AllUsers},
    {"LocalUsers", ActiveUserType::LocalUsers},
    {"UsersOfGroups", ActiveUserType::UsersOfGroups},
};
constexpr NamedValue<ActionDeadlineBehavior> kDeadlineBehaviorNames[] = {
    {"ForceToRun", ActionDeadlineBehavior::ForceToRun},
    {"RunAutomatically", ActionDeadlineBehavior::RunAutomatically},
};
constexpr NamedValue<PreActionDeadlineType> kDeadlineTypeNames[] = {
    {"Interval", PreActionDeadlineType::Interval},
    {"Absolute", PreActionDeadlineType::Absolute},
};
constexpr NamedValue<RetryWaitBehavior> kRetryWaitNames[] = {
    {"WaitForInterval", RetryWaitBehavior::WaitForInterval},
    {"WaitForReboot", RetryWaitBehavior::WaitForReboot},
};
constexpr NamedValue<PostActionBehavior> kPostActionNames[] = {
    {"Nothing", PostActionBehavior::Nothing},
    {"Restart", PostActionBehavior::Restart},
    {"Shutdown", PostActionBehavior::Shutdown},
};

// Linear search with exact comparison: no trimming, case folding or prefix match, so "AllUsers "
// with a trailing blank isn't found. The result points into the table, or is null when no entry
// matches.
template <typename E, std::size_t N>
const NamedValue<E>* Find(const NamedValue<E> (&names)[N], std::string_view text) {
    for (const NamedValue<E>& entry : names) {
        if (entry.name == text) return &entry;
    }
    return nullptr;
}

// Error comes first in the template list because it can't be deduced and must be named by the
// caller; E and N follow from the table passed in.
template <typename Error, typename E, std::size_t N>
E Lookup(const NamedValue<E> (&names)[N], std::string_view text) {
    if (const NamedValue<E>* found = Find(names, text)) return found->value;
    throw Error();
}

template <typename Error, typename E, std::size_t N>
E LookupElement(const NamedValue<E> (&names)[N], const XMLElement& element) {
    if (const NamedValue<E>* found = Find(names, element.GetText())) return found->value;
    // The appended values fill the placeholders in order, text first and element name second. For
    // "runAutomatically" inside DeadlineBehavior the message reads: Unknown value
    // "runAutomatically" in element "DeadlineBehavior".
    throw Error(UTF8Message{
        FormatText(LiteralFormatText("Unknown value \"{value}\" in element \"{element}\"")
                       .Append(element.GetText())
                       .Append(element.GetName()))
            .view()});
}

template <typename Error, typename E, std::size_t N>
E LookupAttribute(const NamedValue<E> (&names)[N], const XMLElement& element,
                  std::string_view attribute) {
    // A missing attribute raises NoSuchAttribute here, before the search, so it's never reported
    // as an unknown value. An attribute that is present but empty does reach the search.
    const std::string_view text = element.GetAttribute(attribute);
    if (const NamedValue<E>* found = Find(names, text)) return found->value;
    throw Error(UTF8Message{
        FormatText(
            LiteralFormatText(
                "Unknown value \"{value}\" in attribute \"{attribute}\" of element \"{element}\"")
                .Append(text)
                .Append(attribute)
                .Append(element.GetName()))
            .view()});
}

}  // namespace

// Each wrapper pairs a table with its own exception type. A new enumerator needs an entry in its
// table before any of these functions can return it.
ActiveUserRequirement ParseActiveUserRequirement(std::string_view text) {
    return Lookup<UnknownActiveUserRequirement>(kRequirementNames, text);
}
ActiveUserType ParseActiveUserType(std::string_view text) {
    return Lookup<UnknownActiveUserType>(kUserTypeNames, text);
}
ActionDeadlineBehavior ParseActionDeadlineBehavior(std::string_view text) {
    return Lookup<UnknownActionDeadlineBehavior>(kDeadlineBehaviorNames, text);
}
PreActionDeadlineType ParsePreActionDeadlineType(std::string_view text) {
    return Lookup<UnknownPreActionDeadlineType>(kDeadlineTypeNames, text);
}
RetryWaitBehavior ParseRetryWaitBehavior(std::string_view text) {
    return Lookup<UnknownRetryWaitBehavior>(kRetryWaitNames, text);
}
PostActionBehavior ParsePostActionBehavior(std::string_view text) {
    return Lookup<UnknownPostActionBehavior>(kPostActionNames, text);
}
// Raises the same exception type as the plain name form, so a caller catching
// UnknownActiveUserRequirement handles both vocabularies.
ActiveUserRequirement ParseActiveUserRelevance(std::string_view text) {
    return Lookup<UnknownActiveUserRequirement>(kRequirementRelevances, text);
}

ActiveUserRequirement ParseActiveUserRequirement(const XMLElement& element) {
    return LookupElement<UnknownActiveUserRequirement>(kRequirementNames, element);
}
ActiveUserType ParseActiveUserType(const XMLElement& element) {
    return LookupElement<UnknownActiveUserType>(kUserTypeNames, element);
}
ActionDeadlineBehavior ParseActionDeadlineBehavior(const XMLElement& element) {
    return LookupElement<UnknownActionDeadlineBehavior>(kDeadlineBehaviorNames, element);
}
PreActionDeadlineType ParsePreActionDeadlineType(const XMLElement& element) {
    return LookupElement<UnknownPreActionDeadlineType>(kDeadlineTypeNames, element);
}
RetryWaitBehavior ParseRetryWaitBehavior(const XMLElement& element) {
    return LookupElement<UnknownRetryWaitBehavior>(kRetryWaitNames, element);
}
PostActionBehavior ParsePostActionBehavior(const XMLElement& element) {
    return LookupElement<UnknownPostActionBehavior>(kPostActionNames, element);
}
// The attribute name is a parameter because the element's own name doesn't determine which
// attribute holds the value.
RetryWaitBehavior ParseRetryWaitBehavior(const XMLElement& element, std::string_view attribute) {
    return LookupAttribute<UnknownRetryWaitBehavior>(kRetryWaitNames, element, attribute);
}
PostActionBehavior ParsePostActionBehavior(const XMLElement& element, std::string_view attribute) {
    return LookupAttribute<UnknownPostActionBehavior>(kPostActionNames, element, attribute);
}
