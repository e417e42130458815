/*
 * Turns a SearchDefinition into XML text with a SearchFilter root. WriteSearchDefinitionXML writes
 * the root and its attributes, then passes the components in stored order to WriteSearchComponent,
 * which chooses the element's shape from ComponentType. The helpers all append through the same
 * XMLWriter, so the order of calls is the order of the document: an element's attributes have to
 * be written before its first child, and each StartElement needs a matching EndElement.
 */
#include <span>
#include <string>

#include "data/pipeline/data_appenders.h"
#include "data/xml/xml_writer.h"
#include "foundation/base/number_text.h"
#include "model/kinds/four_char_code.h"
#include "model/search/search_comparison_names.h"
#include "model/search/search_definition.h"

namespace {

using namespace SearchComponentTypes;

// No line breaks or indentation between tags.
constexpr std::uint32_t kNoLayout = 2;
// Only a starting reservation; longer output simply makes the string grow.
constexpr std::size_t kInitialRoom = 256;

// The unsigned decimal of the number's bits.
ConstData<10> NumberText(std::int32_t value) {
    // A negative number wraps instead of getting a minus sign: -1 becomes 4294967295, whose ten
    // digits are the most a 32-bit value needs.
    return FormatDecimalUInt32(static_cast<std::uint32_t>(value), 1);
}

void WriteComparison(XMLWriter& writer, std::span<const SearchComparisonName> names,
                     std::int32_t code) {
    // A code that has no name in the given table leaves the attribute out altogether. The call has
    // to come while the element's start tag can still take attributes.
    if (const auto name = ComparisonNameOf(names, code)) writer.WriteAttribute("Comparison", *name);
}

void WriteTextChild(XMLWriter& writer, std::string_view name, std::string_view text) {
    writer.StartElement(name).WriteText(text).EndElement();
}

void WriteCapabilityElement(XMLWriter& writer, std::string_view name,
                            const SearchComponent& component) {
    // The view points into the temporary returned by NumberText, which lives until the end of the
    // full statement. Storing the view in a variable for later use would leave it dangling.
    writer.StartElement(name).WriteAttribute("IntegerID",
                                             NumberText(component.ComponentType).view());
    // IntegerID is written for each component that gets here. An analysis property is further
    // identified by site, analysis and property, an analysis by its AnalysisID alone.
    if (component.ComponentType == kAnalysisProperty) {
        writer.WriteAttribute("SiteID", NumberText(component.SiteID).view())
            .WriteAttribute("AnalysisID", NumberText(component.AnalysisID).view())
            .WriteAttribute("PropertyID", NumberText(component.PropertyID).view());
    } else if (component.ComponentType == kAnalysis) {
        writer.WriteAttribute("AnalysisID", NumberText(component.AnalysisID).view());
    }
    writer.EndElement();
}

void WriteSearchComponent(XMLWriter& writer, const SearchComponent& component) {
    // Each branch opens exactly one element and leaves it open; the EndElement after the switch
    // closes it. A new branch has to do the same or the nesting breaks.
    switch (component.ComponentType) {
        case kGroupReference:
            writer.StartElement("SearchComponentGroupReference")
                .WriteAttribute("GroupName", component.SearchText);
            WriteComparison(writer, GroupComparisonNames(), component.Comparison);
            break;
        case kPropertyReference:
            writer.StartElement("SearchComponentPropertyReference")
                .WriteAttribute("PropertyName", component.PropertyName);
            WriteComparison(writer, PropertyComparisonNames(), component.Comparison);
            WriteTextChild(writer, "SearchText", component.SearchText);
            WriteTextChild(writer, "Relevance", component.Relevance);
            break;
        case kRelevance:
            writer.StartElement("SearchComponentRelevance");
            WriteComparison(writer, RelevanceComparisonNames(), component.Comparison);
            WriteTextChild(writer, "Relevance", component.Relevance);
            break;
        // Other types write the comparison as a number, so a code without a name still reaches the
        // output, unlike in the cases above. PropertyName has to precede the Capability child
        // because it is an attribute of the outer element.
        default:
            writer.StartElement("SearchComponent")
                .WriteAttribute("ComparisonID", NumberText(component.Comparison).view());
            if (component.ComponentType == kAnalysisProperty ||
                component.ComponentType == kAnalysis) {
                writer.WriteAttribute("PropertyName", component.PropertyName);
            }
            WriteCapabilityElement(writer, "Capability", component);
            WriteTextChild(writer, "SearchText", component.SearchText);
            WriteTextChild(writer, "Relevance", component.Relevance);
            break;
    }
    writer.EndElement();
}

}  // namespace

std::string WriteSearchDefinitionXML(const SearchDefinition& definition) {
    const std::string_view searchType = SearchFilterTypeName(definition.SearchType);
    std::string text;
    text.reserve(kInitialRoom);
    // The receiver is built on text and the writer on the receiver, so this declaration order
    // keeps each one alive for as long as its user.
    StringReceiver output(text);
    XMLWriter writer(&output, kNoLayout);
    writer.SetEscapeLineBreaks(true);
    writer.WriteDeclaration(DeclaredEncoding::UTF8)
        .StartElement("SearchFilter")
        .WriteAttribute("SearchType", searchType)
        .WriteAttribute("JoinByIntersection", definition.JoinByIntersection ? "true" : "false");
    // An absent DomainID writes no attribute; a present one is written as four-character text, not
    // as a decimal.
    if (definition.DomainID) {
        writer.WriteAttribute("DomainID", MakeFourCharCodeText(*definition.DomainID).view());
    }
    for (const SearchComponent& component : definition.Components) {
        WriteSearchComponent(writer, component);
    }
    writer.EndElement().Finish(FinalLineBreak::Omitted);
    return text;
}
