#include "model/content/field_definition_xml.h"

#include <cstddef>
#include <memory>
#include <rapidxml/rapidxml.hpp>

#include "data/pipeline/data_appenders.h"
#include "data/xml/xml_writer.h"
#include "foundation/text/numerals.h"

namespace {

constexpr std::size_t kInitialTextCapacity = 256;
constexpr std::uint32_t kIndentingLayout = 0;

// The parser recurses once per open element; a field list nests three deep, so a text
// nesting far deeper is refused before it can exhaust the stack.
constexpr std::size_t kMaximumNesting = 256;

// An upper bound of the element nesting: every start tag opens, every end tag and
// empty-element tag closes. Markup inside comments or CDATA may count too, which only
// refuses such texts earlier.
bool NestsTooDeep(std::string_view text) {
    std::size_t depth = 0;
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '<') {
            const char next = text[i + 1];
            if (next == '/') {
                if (depth > 0) --depth;
            } else if (next != '!' && next != '?') {
                if (++depth > kMaximumNesting) return true;
            }
        } else if (text[i] == '/' && text[i + 1] == '>' && depth > 0) {
            --depth;
        }
    }
    return false;
}

using Element = rapidxml::xml_node<char>;

std::string_view TextOf(const Element& element) {
    return std::string_view(element.value(), element.value_size());
}

// Text and CDATA nodes sit among the elements; only elements count.
const Element* SkipToElement(const Element* node) {
    while (node != nullptr && node->type() != rapidxml::node_element) node = node->next_sibling();
    return node;
}
const Element* FirstElement(const Element& parent) { return SkipToElement(parent.first_node()); }
const Element* NextElement(const Element& element) { return SkipToElement(element.next_sibling()); }

const Element& RequireChild(const Element* element) {
    if (element == nullptr) throw rapidxml::parse_error("expected field element", nullptr);
    return *element;
}

ObjectField ReadField(const Element& field) {
    const Element& name = RequireChild(FirstElement(field));
    const Element& number = RequireChild(NextElement(name));
    const Element& contents = RequireChild(NextElement(number));
    return MakeObjectField(TextOf(name), ParseDecimalUInt32(TextOf(number)), TextOf(contents));
}

std::vector<ObjectField> ParseFields(char* terminatedText) {
    // The document carries a 64 KiB memory pool: too large for the stack.
    auto document = std::make_unique<rapidxml::xml_document<char>>();
    document->parse<rapidxml::parse_default>(terminatedText);
    const Element* root = FirstElement(*document);
    if (root == nullptr) throw rapidxml::parse_error("expected root element", nullptr);

    std::size_t count = 0;
    for (const Element* field = FirstElement(*root); field; field = NextElement(*field)) {
        ++count;
    }
    std::vector<ObjectField> fields;
    fields.reserve(count);
    for (const Element* field = FirstElement(*root); field; field = NextElement(*field)) {
        fields.push_back(ReadField(*field));
    }
    return fields;
}

}  // namespace

std::string WriteFieldsXML(const std::vector<ObjectField>& fields) {
    std::string text;
    text.reserve(kInitialTextCapacity);
    StringReceiver receiver(text);
    XMLWriter writer(&receiver, kIndentingLayout);
    writer.SetEscapeLineBreaks(true);
    writer.WriteDeclaration(DeclaredEncoding::UTF8).StartElement("Object");
    for (const ObjectField& field : fields) {
        writer.StartElement("Fields");
        writer.StartElement("Name").WriteText(field.Name).EndElement();
        writer.StartElement("Number").WriteText(std::to_string(field.Number)).EndElement();
        writer.StartElement("Contents").WriteText(field.Contents).EndElement();
        writer.EndElement();
    }
    writer.EndElement().Finish(FinalLineBreak::Omitted);
    return text;
}

std::vector<ObjectField> ReadFieldsXML(std::string_view text) {
    if (NestsTooDeep(text)) throw rapidxml::parse_error("elements nested too deep", nullptr);
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    try {
        return ParseFields(buffer.data());
    } catch (const rapidxml::parse_error& error) {
        // where() points into the buffer, which is freed on the way out.
        throw rapidxml::parse_error(error.what(), nullptr);
    }
}
