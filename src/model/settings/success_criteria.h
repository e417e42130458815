#pragma once
// How an action's success is judged, and its XML form: root "ActionSuccessCriteria"
// with a "SuccessCriteria" element (attribute "Option") and an optional
// "SuccessCriteriaLocked". Reading raises the parser's errors, and
// UnparsableSuccessCriteria for another root. Values; any thread that holds an
// XMLPlatformSession.

#include <cstdint>
#include <string>
#include <string_view>

#include "data/xml/xml_element.h"
#include "foundation/base/debuggable_exception.h"

// "Error parsing action success criteria."
class UnparsableSuccessCriteria : public ExceptionPL {
public:
    UnparsableSuccessCriteria();
};

enum class SuccessCriteriaOption : std::int32_t {
    OriginalRelevance = 0,
    RunToCompletion = 1,
    CustomRelevance = 2
};

struct SuccessCriteria {
    // {RunToCompletion, "", false}: used when actions are read or converted.
    static SuccessCriteria ActionDefault() {
        return {SuccessCriteriaOption::RunToCompletion, {}, false};
    }
    // {OriginalRelevance, "", false}: the server's site-subscription actions.
    static SuccessCriteria SubscriptionDefault() {
        return {SuccessCriteriaOption::OriginalRelevance, {}, false};
    }

    friend bool operator==(const SuccessCriteria&, const SuccessCriteria&) = default;

    SuccessCriteriaOption Option = SuccessCriteriaOption::RunToCompletion;
    // The relevance expression that judges success; kept only for CustomRelevance.
    std::string CustomRelevance;
    bool Locked = false;
};

struct ContentSuccessCriteria {
    std::string ContentID;
    SuccessCriteria Criteria;
};

// One "SuccessCriteria" element onto the criteria: its "Option" attribute when present,
// and its character data for the custom option.
void ReadSuccessCriteriaElement(const XMLElement& element, SuccessCriteria& criteria);
// Starts from the action default.
SuccessCriteria ReadSuccessCriteriaXML(std::string_view text);
// The same, with the root's "ContentID" attribute (empty without one).
ContentSuccessCriteria ReadContentSuccessCriteriaXML(std::string_view text);
// The UTF-8 document, in layout mode 0 without a final line break.
std::string SuccessCriteriaToXML(const SuccessCriteria& criteria);
