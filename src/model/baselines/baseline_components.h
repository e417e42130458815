#pragma once
// The component collection of a baseline Mendule, read from its XML text. Values that
// own and copy their members. Reading fills fresh values and hands them over only when
// the whole text reads; every failure throws: the parser's errors,
// InvalidBaselineComponentCollectionXML for another root and, naming the attribute and
// its element, for a "SourceID" that is not a signed 32-bit decimal,
// MissingRequiredAttribute for a missing required attribute,
// BaselineComponent::CreationFromSourceLinkOnlyError for a bad source link, the duration
// reader's ExceptionPL for a bad "Delay", URLNonAscii for a non-ASCII "SourceSiteURL".
// Any thread that holds an XMLPlatformSession.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/xml/xml_element.h"
#include "foundation/base/debuggable_exception.h"
#include "foundation/time/date_time.h"
#include "model/records/mendule_action.h"
#include "model/records/null_or.h"
#include "model/settings/success_criteria.h"

class InvalidBaselineComponentCollectionXML : public ExceptionPL {
public:
    using ExceptionPL::ExceptionPL;
};

struct BaselineComponentAction {
    std::string Name;
    ActionScript Script;
    NullOr<SuccessCriteria> Criteria;
};

struct BaselineComponent {
    class CreationFromSourceLinkOnlyError : public ExceptionPL {
        using ExceptionPL::ExceptionPL;
    };

    NullOr<BaselineComponentAction> Action;
    std::string Name;
    std::string Relevance;
    NullOrText SourceSiteURL;
    NullOr<std::int32_t> SourceID;
    NullOrText SourceActionName;
    // Position in the whole collection, from 0.
    std::int32_t Index = 0;
    bool IncludeInRelevance = true;
    NullOr<TimeInterval> Delay;
    // Given only as a link to the Mendule it is filled in from.
    bool FromSourceLink = false;
};

struct BaselineComponentGroup {
    std::string Name;
    std::vector<BaselineComponent> Components;
};

[[nodiscard]] std::vector<BaselineComponentGroup> ParseBaselineComponentCollectionXML(
    std::string_view text);
// Components numbered within the group.
[[nodiscard]] BaselineComponentGroup ReadBaselineComponentGroup(const XMLElement& element);
// The full form when the element has a child element, else the source-link form.
[[nodiscard]] BaselineComponent ReadBaselineComponent(const XMLElement& element);
