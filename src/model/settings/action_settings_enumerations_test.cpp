/*
 * Checks the name lookups of the settings enumerations through tables of cases. Each case holds a
 * deferred parse call, and NumberOrMessage runs it and reduces the outcome to one string, either
 * the enumerator's number or the exception's text, so successes and failures share a single
 * comparison. The first test covers the bare text forms, the second the element and attribute
 * forms with their messages.
 */
#include "model/settings/action_settings_enumerations.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// The value as a number, or the exception's text.
std::string NumberOrMessage(const std::function<std::int32_t()>& parse) {
    // Only exceptions reachable as DebuggableException become text; anything else escapes and
    // fails the test. For an exception raised without a message the expected text is "class "
    // followed by the type's name, which is how the bare text cases tell the exception types
    // apart.
    try {
        return std::to_string(parse());
    } catch (const DebuggableException& e) {
        return std::string(e.GetMessageText());
    }
}

// Delays the call until NumberOrMessage runs it inside its try block. The closure copies the view
// but not the characters, so text must outlive it; the string literals used below do.
template <typename Parse>
std::function<std::int32_t()> Text(Parse parse, std::string_view text) {
    return [=] { return static_cast<std::int32_t>(parse(text)); };
}

// The outcome is a decimal number for a parse that succeeds and the full exception text for one
// that fails.
struct Case {
    const char* name;
    std::function<std::int32_t()> parse;
    const char* outcome;
};

}  // namespace

TEST(ActionSettingsEnumerationsTest, NamesReadExactlyAndOthersRaiseTheirListsException) {
    // Most of the parse functions are overloaded for text and for elements, so their bare names
    // can't be passed to a template. These lambdas pin down the text overload.
    const auto requirement = [](std::string_view t) { return ParseActiveUserRequirement(t); };
    const auto userType = [](std::string_view t) { return ParseActiveUserType(t); };
    const auto deadline = [](std::string_view t) { return ParseActionDeadlineBehavior(t); };
    const auto deadlineType = [](std::string_view t) { return ParsePreActionDeadlineType(t); };
    const auto retryWait = [](std::string_view t) { return ParseRetryWaitBehavior(t); };
    const auto postAction = [](std::string_view t) { return ParsePostActionBehavior(t); };
    const auto relevance = [](std::string_view t) { return ParseActiveUserRelevance(t); };
    // Beside the valid names, each list gets a near miss that a looser comparison would accept: a
    // trailing blank, a different case, an empty text, a prefix, the enumerator's number, or a
    // name from the other vocabulary.
    const Case cases[] = {
        {"NoRequirement", Text(requirement, "NoRequirement"), "0"},
        {"RequireUser", Text(requirement, "RequireUser"), "1"},
        {"RequireNoUser", Text(requirement, "RequireNoUser"), "2"},
        {"requirement, relevance text", Text(requirement, "true"),
         "class UnknownActiveUserRequirement"},
        {"AllUsers", Text(userType, "AllUsers"), "0"},
        {"LocalUsers", Text(userType, "LocalUsers"), "1"},
        {"UsersOfGroups", Text(userType, "UsersOfGroups"), "2"},
        {"user type, trailing blank", Text(userType, "AllUsers "), "class UnknownActiveUserType"},
        {"ForceToRun", Text(deadline, "ForceToRun"), "0"},
        {"RunAutomatically", Text(deadline, "RunAutomatically"), "1"},
        {"deadline, lower case", Text(deadline, "runAutomatically"),
         "class UnknownActionDeadlineBehavior"},
        {"Interval", Text(deadlineType, "Interval"), "0"},
        {"Absolute", Text(deadlineType, "Absolute"), "1"},
        {"deadline type, empty", Text(deadlineType, ""), "class UnknownPreActionDeadlineType"},
        {"WaitForInterval", Text(retryWait, "WaitForInterval"), "0"},
        {"WaitForReboot", Text(retryWait, "WaitForReboot"), "1"},
        {"retry wait, prefix", Text(retryWait, "WaitFor"), "class UnknownRetryWaitBehavior"},
        {"Nothing", Text(postAction, "Nothing"), "0"},
        {"Restart", Text(postAction, "Restart"), "1"},
        {"Shutdown", Text(postAction, "Shutdown"), "2"},
        {"post action, number", Text(postAction, "2"), "class UnknownPostActionBehavior"},
        {"relevance true", Text(relevance, "true"), "0"},
        {"relevance user", Text(relevance, "exists current user"), "1"},
        {"relevance no user", Text(relevance, "not exists current user"), "2"},
        {"relevance, enumeration name", Text(relevance, "RequireUser"),
         "class UnknownActiveUserRequirement"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NumberOrMessage(c.parse), c.outcome);
    }
}

TEST(ActionSettingsEnumerationsTest, ElementFormsNameTheElementAndTheTextTheyRefuse) {
    const auto element = [](const char* name, const char* text) {
        XMLElement e(name);
        e.AppendText(text);
        return e;
    };
    const XMLElement good = element("PostActionBehavior", "Restart");
    const XMLElement lower = element("DeadlineBehavior", "runAutomatically");
    const XMLElement empty = element("ActiveUserType", "");
    XMLElement retryWait("RetryWait", {{"Behavior", "WaitForReboot"}});
    // "Reboot" is close to the valid "Restart" but isn't in the list, so it exercises the message
    // that names value, attribute and element.
    XMLElement postAction("PostActionBehavior", {{"Behavior", "Reboot"}});
    // These closures capture the elements by reference, which works because the elements are
    // declared before the table and live until the end of the test.
    const Case cases[] = {
        {"known name", [&] { return static_cast<std::int32_t>(ParsePostActionBehavior(good)); },
         "1"},
        {"lower case",
         [&] { return static_cast<std::int32_t>(ParseActionDeadlineBehavior(lower)); },
         "Unknown value \"runAutomatically\" in element \"DeadlineBehavior\""},
        {"empty", [&] { return static_cast<std::int32_t>(ParseActiveUserType(empty)); },
         "Unknown value \"\" in element \"ActiveUserType\""},
        {"known attribute value",
         [&] { return static_cast<std::int32_t>(ParseRetryWaitBehavior(retryWait, "Behavior")); },
         "1"},
        {"unknown attribute value",
         [&] { return static_cast<std::int32_t>(ParsePostActionBehavior(postAction, "Behavior")); },
         "Unknown value \"Reboot\" in attribute \"Behavior\" of element \"PostActionBehavior\""},
        {"missing attribute",
         [&] { return static_cast<std::int32_t>(ParseRetryWaitBehavior(retryWait, "behavior")); },
         "class NoSuchAttribute"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NumberOrMessage(c.parse), c.outcome);
    }
    // The messages checked above don't contain the exception type, so the type is checked
    // separately here.
    EXPECT_THROW(ParseActionDeadlineBehavior(lower), UnknownActionDeadlineBehavior);
    EXPECT_THROW(ParseActiveUserType(empty), UnknownActiveUserType);
    EXPECT_THROW(ParsePostActionBehavior(postAction, "Behavior"), UnknownPostActionBehavior);
}
