/*
 * Turns XML group constraints into a list and a list into its compact text form. Reading looks for
 * containers among the direct children of an element and makes one constraint from each child,
 * with the element name choosing the kind. Formatting joins the constraints with commas in list
 * order and percent-encodes names and SIDs, so that a comma inside them cannot be taken for a
 * separator.
 */
#include "model/settings/ui_group_constraint.h"

#include "data/codecs/url_codec.h"
#include "data/xml/validating_xml_parser.h"
#include "foundation/log/requirement.h"
#include "foundation/templates/message_template.h"
#include "foundation/url/url_character_sets.h"
#include "model/settings/unparsable_action_settings.h"

namespace {

constexpr const char* kSource = "Shared\\Store\\ActionPreset\\UIGroupConstraint";

UIGroupConstraint ReadConstraint(const XMLElement& container, const XMLElement& element) {
    const std::string& name = element.GetName();
    if (name == "Win9xGroup") return UIGroupConstraint::Win9xGroup();
    if (name == "WinNTGroup") return UIGroupConstraint::WinNTGroup();
    // A missing Name or Sid is not defaulted: GetAttribute throws NoSuchAttribute, which passes
    // through to the caller. An attribute that is present but empty is accepted.
    if (name == "LocalGroup") return UIGroupConstraint::LocalGroup(element.GetAttribute("Name"));
    if (name == "DomainGroup") {
        return UIGroupConstraint::DomainGroup(element.GetAttribute("Name"),
                                              element.GetAttribute("Sid"));
    }
    // The values are appended in the order of the placeholders, first the element, then the
    // container.
    throw UnparsableActionSettings(UTF8Message{
        FormatText(LiteralFormatText("Unknown element \"{element}\" in element \"{container}\"")
                       .Append(name)
                       .Append(container.GetName()))
            .view()});
}

void AppendEncoded(std::string& output, std::string_view text) {
    output += URLEncodeText(text.data(), text.data() + text.size(), GetURLUnreservedCharacterSet());
}

}  // namespace

void ReadUIGroupConstraints(const XMLElement& element, std::string_view containerName,
                            UIGroupConstraintList& list) {
    for (const XMLElement& container : element.GetChildren()) {
        if (container.GetName() != containerName) continue;
        // Constraints are appended one at a time, so when a later child throws, the earlier ones
        // stay in the caller's list.
        for (const XMLElement& child : container.GetChildren())
            list.push_back(ReadConstraint(container, child));
    }
}

UIGroupConstraintList ParseUIGroupConstraintsXML(std::string_view text) {
    UIGroupConstraintList list;
    // The root itself is never matched as a container, only its children are. A document whose
    // root is UIGroupConstraints therefore gives an empty list.
    ReadUIGroupConstraints(ParseValidatedXMLTree(text, nullptr), "UIGroupConstraints", list);
    return list;
}

std::string FormatUIGroupConstraint(const UIGroupConstraintList& list) {
    std::string text;
    for (const UIGroupConstraint& constraint : list) {
        // Each kind adds at least its prefix, so the text is empty only before the first
        // constraint and no comma leads the result.
        if (!text.empty()) text += ',';
        switch (constraint.Type) {
            case UIGroupConstraint::kWin9xGroup:
                text += "S:Win9x";
                break;
            case UIGroupConstraint::kWinNTGroup:
                text += "S:WinNT";
                break;
            case UIGroupConstraint::kLocalGroup:
                text += "L:";
                AppendEncoded(text, constraint.Name);
                break;
            case UIGroupConstraint::kDomainGroup:
                text += "D:";
                AppendEncoded(text, constraint.Name);
                // The same character also separates constraints, so a reader needs the D: prefix
                // to know that a SID follows: D:D,S-1,S:Win9x holds two constraints, not three.
                text += ',';
                AppendEncoded(text, constraint.Sid);
                break;
            // Type is a plain integer that the public constructor takes unchecked, so a value such
            // as 4 can get this far.
            default:
                FailRequirement(kSource, __LINE__, "false");
        }
    }
    return text;
}
