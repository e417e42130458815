/*
 * Reads action success criteria from XML and writes them back. Both document readers parse the
 * text into a tree and hand its root to ReadDocument, which lays the child elements over the
 * action default one by one. The writer emits only what differs in meaning: text for the custom
 * option and a lock element when locked, so that reading its output restores the same value.
 */
#include "model/settings/success_criteria.h"

#include "data/pipeline/data_appenders.h"
#include "data/xml/validating_xml_parser.h"
#include "data/xml/xml_writer.h"
#include "foundation/templates/format_override.h"

UnparsableSuccessCriteria::UnparsableSuccessCriteria()
    : ExceptionPL(UTF8Message{
          FormatText(ResolveFormatText("Error parsing action success criteria.")).view()}) {}

namespace {

// Any other value, including an empty or differently cased one, becomes OriginalRelevance without
// an error: "customRelevance" reads as option 0.
SuccessCriteriaOption OptionOfAttribute(std::string_view value) {
    if (value == "CustomRelevance") return SuccessCriteriaOption::CustomRelevance;
    if (value == "RunToCompletion") return SuccessCriteriaOption::RunToCompletion;
    return SuccessCriteriaOption::OriginalRelevance;
}

std::string_view AttributeOfOption(SuccessCriteriaOption option) {
    switch (option) {
        case SuccessCriteriaOption::CustomRelevance:
            return "CustomRelevance";
        case SuccessCriteriaOption::RunToCompletion:
            return "RunToCompletion";
        default:
            return "OriginalRelevance";
    }
}

SuccessCriteria ReadDocument(const XMLElement& root) {
    if (root.GetName() != "ActionSuccessCriteria") {
        throw UnparsableSuccessCriteria();
    }
    SuccessCriteria criteria = SuccessCriteria::ActionDefault();
    // Elements apply in document order to the same criteria. A custom element with text a,
    // followed by one without Option and with text b, ends as custom relevance b.
    for (const XMLElement& child : root.GetChildren()) {
        if (child.GetName() == "SuccessCriteria") ReadSuccessCriteriaElement(child, criteria);
    }
    // The lock is independent of the option, so its place among the children does not matter. The
    // last lock element decides, and without one the default false stays.
    for (const XMLElement& child : root.GetChildren()) {
        if (child.GetName() == "SuccessCriteriaLocked") criteria.Locked = ReadXMLBool(child);
    }
    return criteria;
}

}  // namespace

void ReadSuccessCriteriaElement(const XMLElement& element, SuccessCriteria& criteria) {
    if (element.HasAttribute("Option"))
        criteria.Option = OptionOfAttribute(element.GetAttribute("Option"));
    // Tests the option now in force, not the attribute, so an element without Option still
    // replaces the text when the criteria are already custom. Under the other options the
    // element's text is ignored.
    if (criteria.Option == SuccessCriteriaOption::CustomRelevance) {
        criteria.CustomRelevance = ReadXMLElementText(element);
    }
}

SuccessCriteria ReadSuccessCriteriaXML(std::string_view text) {
    return ReadDocument(ParseValidatedXMLTree(text, nullptr));
}

ContentSuccessCriteria ReadContentSuccessCriteriaXML(std::string_view text) {
    // The tree is kept because it is read twice, for the criteria and for the root's own
    // attribute.
    const XMLElement root = ParseValidatedXMLTree(text, nullptr);
    ContentSuccessCriteria result{{}, ReadDocument(root)};
    if (root.HasAttribute("ContentID")) result.ContentID = root.GetAttribute("ContentID");
    return result;
}

std::string SuccessCriteriaToXML(const SuccessCriteria& criteria) {
    std::string text;
    StringReceiver output(text);
    XMLWriter writer(&output, 0);
    writer.WriteDeclaration(DeclaredEncoding::UTF8)
        .StartElement("ActionSuccessCriteria")
        .StartElement("SuccessCriteria")
        .WriteAttribute("Option", AttributeOfOption(criteria.Option));
    if (criteria.Option == SuccessCriteriaOption::CustomRelevance) {
        // Markup goes into a CDATA section, but text containing ]]> would end such a section early
        // and is escaped instead: a]]>b is written as a]]&gt;b.
        WriteXMLTextOrCDATA(writer, criteria.CustomRelevance);
    }
    writer.EndElement();
    // Starts after SuccessCriteria is closed, making the lock its sibling, where ReadDocument
    // looks for it.
    if (criteria.Locked)
        WriteXMLBoolText(writer.StartElement("SuccessCriteriaLocked"), true).EndElement();
    writer.Finish(FinalLineBreak::Omitted);
    return text;
}
