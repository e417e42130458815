#pragma once
// The groups whose users may see an action's interface: the Win9x group (type 0), the
// WinNT group (1), a local group by name (2) and a domain group by name and SID (3),
// with their XML and text forms. A type outside 0 to 3 in the text form is a requirement
// failure (RequirementFailure); an unknown element in a constraints container raises
// UnparsableActionSettings naming both elements, a missing attribute NoSuchAttribute.
// Values; any thread.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/xml/xml_element.h"

struct UIGroupConstraint {
    static constexpr std::int32_t kWin9xGroup = 0;
    static constexpr std::int32_t kWinNTGroup = 1;
    static constexpr std::int32_t kLocalGroup = 2;
    static constexpr std::int32_t kDomainGroup = 3;

    UIGroupConstraint(std::int32_t type, std::string_view name, std::string_view sid)
        : Type(type), Name(name), Sid(sid) {}
    static UIGroupConstraint Win9xGroup() { return {kWin9xGroup, {}, {}}; }
    static UIGroupConstraint WinNTGroup() { return {kWinNTGroup, {}, {}}; }
    static UIGroupConstraint LocalGroup(std::string_view name) { return {kLocalGroup, name, {}}; }
    static UIGroupConstraint DomainGroup(std::string_view name, std::string_view sid) {
        return {kDomainGroup, name, sid};
    }

    friend bool operator==(const UIGroupConstraint&, const UIGroupConstraint&) = default;

    std::int32_t Type;
    std::string Name;
    std::string Sid;
};

using UIGroupConstraintList = std::vector<UIGroupConstraint>;

// Appends, in document order, one constraint for every child of every child of
// `element` named `containerName`. The list is not emptied first.
void ReadUIGroupConstraints(const XMLElement& element, std::string_view containerName,
                            UIGroupConstraintList& list);
// Parses the text with the validating parser and reads the "UIGroupConstraints"
// containers under its root, whatever the root's name; the parser's errors pass through.
UIGroupConstraintList ParseUIGroupConstraintsXML(std::string_view text);
// "S:Win9x", "S:WinNT", "L:" name, "D:" name "," SID, joined by ","; names and SIDs
// are percent-encoded outside the unreserved characters, in lower-case hex.
std::string FormatUIGroupConstraint(const UIGroupConstraintList& list);
