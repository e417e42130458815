/*
 * Builds baseline component groups from a parsed XML tree, top down: collection, group, component.
 * A component with a child element is read in full; one without is taken as a link to its source,
 * with stricter rules on its attributes. Each group numbers its components from 0, and the
 * collection reader then overwrites those numbers with one count over all groups. Elements with
 * other names are skipped at the collection and group levels.
 */
#include "model/baselines/baseline_components.h"

#include "data/text/url_texts.h"
#include "data/xml/validating_xml_parser.h"
#include "foundation/templates/format_override.h"
#include "model/kinds/action_script_types.h"
#include "model/kinds/required_attribute.h"
#include "model/settings/xml_int32.h"
#include "model/settingsxml/xml_child_readers.h"

namespace {

using SourceLinkError = BaselineComponent::CreationFromSourceLinkOnlyError;

SourceLinkError MakeSourceLinkError(std::string_view message) {
    return SourceLinkError(UTF8Message{FormatText(ResolveFormatText(message)).view()});
}

// A complete decimal integer within 32 signed bits, an optional sign first.
std::int32_t ReadSourceID(const XMLElement& element) {
    return ReadInt32Attribute<InvalidBaselineComponentCollectionXML>(element, "SourceID");
}

std::string ReadSourceSiteURL(const XMLElement& element) {
    return CopyURLText(element.GetAttribute("SourceSiteURL"));
}

// Only the first child of the name counts; it starts from the action default.
NullOr<SuccessCriteria> ReadSuccessCriteriaChild(const XMLElement& element, std::string_view name) {
    for (const XMLElement& child : element.GetChildren()) {
        if (child.GetName() != name) continue;
        SuccessCriteria criteria = SuccessCriteria::ActionDefault();
        ReadSuccessCriteriaElement(child, criteria);
        return criteria;
    }
    return std::nullopt;
}

// Name is read last, so a component with both a bad source ID and no name is reported for the ID.
void ReadFullBaselineComponent(const XMLElement& element, BaselineComponent& component) {
    // The source is kept only as a pair. With SourceID="5" and no URL, both stay null and the
    // number is not checked at all.
    if (element.HasAttribute("SourceID") && element.HasAttribute("SourceSiteURL")) {
        component.SourceSiteURL = ReadSourceSiteURL(element);
        component.SourceID = ReadSourceID(element);
    }
    // If the child is repeated, the last one counts, unlike the success criteria, where the first
    // does.
    ReadChildText(element, "Relevance", component.Relevance);
    ReadOptionalChildDuration(element, "Delay", component.Delay);
    // Without an action name there is no action, and script or criteria children are ignored.
    if (element.HasAttribute("ActionName")) {
        // The script starts as the shell type with empty text, which stays when there is no
        // ActionScript child.
        BaselineComponentAction action{std::string(element.GetAttribute("ActionName")),
                                       MakeShellMenduleTypePair(), std::nullopt};
        ReadActionScriptChildren(element, "ActionScript", action.Script);
        action.Criteria = ReadSuccessCriteriaChild(element, "SuccessCriteria");
        component.Action = std::move(action);
    }
    component.Name = RequiredAttribute(element, "Name");
}

void ReadSourceLinkBaselineComponent(const XMLElement& element, BaselineComponent& component) {
    // The name is checked before the link, so a component with a name and a broken link is
    // reported for the name.
    if (element.HasAttribute("Name")) {
        throw MakeSourceLinkError(
            "A baseline component cannot have its name specified if its other contents are not "
            "specified.");
    }
    // In this form both halves of the link are required, since nothing else describes the
    // component.
    if (!element.HasAttribute("SourceID") || !element.HasAttribute("SourceSiteURL")) {
        throw MakeSourceLinkError(
            "A baseline component cannot be filled in from source because the provided source "
            "link is invalid. (The gather URL of the site of the source, and/or the id of the "
            "source, are missing.");
    }
    if (element.HasAttribute("ActionName")) {
        // The name goes here and not into Action, which stays null for a link because no script is
        // given.
        component.SourceActionName = std::string(element.GetAttribute("ActionName"));
    }
    component.SourceSiteURL = ReadSourceSiteURL(element);
    component.SourceID = ReadSourceID(element);
    component.FromSourceLink = true;
}

}  // namespace

BaselineComponent ReadBaselineComponent(const XMLElement& element) {
    BaselineComponent component;
    // A child of any name selects the full form, even one that no reader looks at, such as <X/>.
    if (element.GetChildren().empty()) {
        ReadSourceLinkBaselineComponent(element, component);
    } else {
        ReadFullBaselineComponent(element, component);
    }
    // Required in both forms. The comparison is exact: "True" and "1" count as false and raise no
    // error.
    component.IncludeInRelevance = RequiredAttribute(element, "IncludeInRelevance") == "true";
    return component;
}

BaselineComponentGroup ReadBaselineComponentGroup(const XMLElement& element) {
    BaselineComponentGroup group;
    if (element.HasAttribute("Name")) group.Name = element.GetAttribute("Name");
    for (const XMLElement& child : element.GetChildren()) {
        if (child.GetName() != "BaselineComponent") continue;
        BaselineComponent component = ReadBaselineComponent(child);
        // Taken before the push, so the first component gets 0; skipped children use up no number.
        component.Index = static_cast<std::int32_t>(group.Components.size());
        group.Components.push_back(std::move(component));
    }
    return group;
}

std::vector<BaselineComponentGroup> ParseBaselineComponentCollectionXML(std::string_view text) {
    const XMLElement root = ParseValidatedXMLTree(text, nullptr);
    if (root.GetName() != "BaselineComponentCollection") {
        throw InvalidBaselineComponentCollectionXML();
    }
    std::vector<BaselineComponentGroup> groups;
    // Runs on across groups: with two components in the first group and three in the second, the
    // second group's get 2, 3 and 4.
    std::int32_t index = 0;
    for (const XMLElement& child : root.GetChildren()) {
        // Components inside a skipped element are neither checked nor numbered.
        if (child.GetName() != "BaselineComponentGroup") continue;
        groups.push_back(ReadBaselineComponentGroup(child));
        for (BaselineComponent& component : groups.back().Components) component.Index = index++;
    }
    return groups;
}
