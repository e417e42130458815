/*
 * Turns the XML text of a search filter into a SearchDefinition. The root supplies the type, the
 * join flag and the domain; then its direct children with a component name become components in
 * document order, and other children are skipped. ReadSearchComponent fills the texts before it
 * branches on the element name, because the capability branch derives a number from the search
 * text. Unreadable numbers and unknown comparison names become 0 instead of stopping the reading.
 */
#include <cstdint>

#include "data/xml/validating_xml_parser.h"
#include "foundation/text/numerals.h"
#include "model/kinds/four_char_code.h"
#include "model/kinds/required_attribute.h"
#include "model/search/search_comparison_names.h"
#include "model/search/search_definition.h"
#include "model/settingsxml/xml_child_readers.h"

namespace {

using namespace SearchComponentTypes;

// Capability numbers from -12 to -1 name built-in capabilities; others name analyses.
constexpr std::uint32_t kFirstBuiltInCapability = 4294967284u;

// Unsigned decimal of the same bits as the signed number; 0 when it is not one.
std::int32_t ReadNumber(std::string_view text) {
    // "4294967286" yields -10, while "-1" is no unsigned decimal and yields 0.
    return static_cast<std::int32_t>(ParseDecimalUInt32Or(text, 0));
}

std::int32_t ReadNumberAttribute(const XMLElement& element, std::string_view name) {
    return element.HasAttribute(name) ? ReadNumber(element.GetAttribute(name)) : 0;
}

void ReadCapabilityElement(const XMLElement& element, SearchComponent& component) {
    const std::int32_t type = ReadNumberAttribute(element, "IntegerID");
    const std::int32_t site = ReadNumberAttribute(element, "SiteID");
    const std::int32_t analysis = ReadNumberAttribute(element, "AnalysisID");
    const std::int32_t property = ReadNumberAttribute(element, "PropertyID");
    component.ComponentType = type;
    // Ids that the type does not use are set to 0 rather than left alone, so a later Capability
    // element fully replaces an earlier one. Type -11, for example, keeps its analysis and drops
    // site and property.
    component.SiteID = type == kAnalysisProperty ? site : 0;
    component.AnalysisID = type == kAnalysisProperty || type == kAnalysis ? analysis : 0;
    component.PropertyID = type == kAnalysisProperty ? property : 0;
}

void ReadCapabilityComponent(const XMLElement& element, std::string_view capabilityID,
                             std::string_view comparisonID, SearchComponent& component) {
    // A non-empty CapabilityID wins, and Capability children are then not looked at, even when the
    // number is unreadable.
    if (!capabilityID.empty()) {
        const std::uint32_t value = ParseDecimalUInt32Or(capabilityID, 0);
        // The built-in numbers are the top twelve unsigned values: 4294967290 is kept as type -6,
        // whereas 17 becomes an analysis with id 17. An unreadable text counts as 0 and so as
        // analysis 0.
        const bool builtIn = value >= kFirstBuiltInCapability;
        component.ComponentType = builtIn ? static_cast<std::int32_t>(value) : kAnalysis;
        component.AnalysisID = builtIn ? 0 : static_cast<std::int32_t>(value);
    } else {
        // With several Capability children the last one decides; with none, the type stays 0.
        for (const XMLElement& child : element.GetChildren()) {
            if (child.GetName() == "Capability") ReadCapabilityElement(child, component);
        }
    }
    component.Comparison = ReadNumber(comparisonID);
    // Needs SearchText to be filled already. A text such as " 12" is not a decimal and gives 0.
    component.SearchNumber = ParseDecimalUInt32Or(component.SearchText, 0);
}

std::string_view AttributeOrEmpty(const XMLElement& element, std::string_view name) {
    // Absent and empty look alike to the caller, which is why CapabilityID="" falls back to the
    // Capability children.
    return element.HasAttribute(name) ? element.GetAttribute(name) : std::string_view();
}

SearchComponent ReadSearchComponent(const XMLElement& element) {
    SearchComponent component;
    if (element.HasAttribute("PropertyName")) {
        component.PropertyName = element.GetAttribute("PropertyName");
    }
    // Set before the SearchText child is read, so that a child overrides the group name and the
    // name stays when there is no child.
    if (element.HasAttribute("GroupName")) component.SearchText = element.GetAttribute("GroupName");
    if (element.HasAttribute("CapabilityName")) {
        component.CapabilityName = element.GetAttribute("CapabilityName");
    }
    ReadChildText(element, "SearchText", component.SearchText);
    ReadChildText(element, "Relevance", component.Relevance);

    const std::string_view comparison = AttributeOrEmpty(element, "Comparison");
    const std::string& name = element.GetName();
    if (name == "SearchComponent") {
        ReadCapabilityComponent(element, AttributeOrEmpty(element, "CapabilityID"),
                                AttributeOrEmpty(element, "ComparisonID"), component);
    } else if (name == "SearchComponentRelevance") {
        component.ComponentType = kRelevance;
        component.Comparison = ComparisonCodeOf(RelevanceComparisonNames(), comparison);
    } else if (name == "SearchComponentPropertyReference") {
        component.ComponentType = kPropertyReference;
        component.Comparison = ComparisonCodeOf(PropertyComparisonNames(), comparison);
    } else {
        // Only the group reference is left here, because the caller admits just the names listed
        // in IsComponentElement.
        component.ComponentType = kGroupReference;
        component.Comparison = ComparisonCodeOf(GroupComparisonNames(), comparison);
    }
    return component;
}

// Must agree with the branches of ReadSearchComponent: a name added here alone would be read as a
// group reference.
bool IsComponentElement(const XMLElement& element) {
    const std::string& name = element.GetName();
    return name == "SearchComponentGroupReference" || name == "SearchComponentPropertyReference" ||
           name == "SearchComponentRelevance" || name == "SearchComponent";
}

}  // namespace

SearchDefinition ParseSearchDefinitionXML(std::string_view text) {
    const XMLElement root = ParseValidatedXMLTree(text, nullptr);
    if (root.GetName() != "SearchFilter") throw InvalidSearchDefinitionXML();
    SearchDefinition definition;
    definition.SearchType = ParseSearchFilterType(RequiredAttribute(root, "SearchType"));
    // Compared exactly, so "True" and "1" count as false.
    definition.JoinByIntersection = AttributeOrEmpty(root, "JoinByIntersection") == "true";
    // Testing for presence keeps a filter without a domain apart from one whose code is invalid,
    // which holds 0.
    if (root.HasAttribute("DomainID")) {
        definition.DomainID = MakeFourCharCode(root.GetAttribute("DomainID"));
    }
    for (const XMLElement& child : root.GetChildren()) {
        if (IsComponentElement(child)) definition.Components.push_back(ReadSearchComponent(child));
    }
    return definition;
}
