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

// A closing tag that names another element marks a damaged text.
constexpr int kParseFlags = rapidxml::parse_default | rapidxml::parse_validate_closing_tags;

// The parser keeps no text node for content made only of blanks, tabs and line breaks,
// so such content is taken from the original text, where the in-place parse left every
// element's name at its offset.
class ElementText {
public:
    ElementText(std::string_view original, const char* buffer)
        : original_(original), buffer_(buffer) {}

    std::string_view Of(const Element& element) const {
        if (element.value_size() != 0 || element.first_node() != nullptr ||
            element.first_attribute() != nullptr) {
            return std::string_view(element.value(), element.value_size());
        }
        const auto nameEnd =
            static_cast<std::size_t>(element.name() - buffer_) + element.name_size();
        const std::size_t startTagEnd = original_.find('>', nameEnd);
        if (startTagEnd == std::string_view::npos || original_[startTagEnd - 1] == '/') return {};
        const std::size_t contentEnd = original_.find('<', startTagEnd);
        return original_.substr(startTagEnd + 1, contentEnd - startTagEnd - 1);
    }

private:
    std::string_view original_;
    const char* buffer_;
};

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

ObjectField ReadField(const Element& field, const ElementText& text) {
    const Element& name = RequireChild(FirstElement(field));
    const Element& number = RequireChild(NextElement(name));
    const Element& contents = RequireChild(NextElement(number));
    return MakeObjectField(text.Of(name), ParseDecimalUInt32(text.Of(number)), text.Of(contents));
}

std::vector<ObjectField> ParseFields(std::string_view original, char* terminatedCopy) {
    // The document carries a 64 KiB memory pool: too large for the stack.
    auto document = std::make_unique<rapidxml::xml_document<char>>();
    document->parse<kParseFlags>(terminatedCopy);
    const ElementText text(original, terminatedCopy);
    const Element* root = FirstElement(*document);
    if (root == nullptr) throw rapidxml::parse_error("expected root element", nullptr);

    std::size_t count = 0;
    for (const Element* field = FirstElement(*root); field; field = NextElement(*field)) {
        ++count;
    }
    std::vector<ObjectField> fields;
    fields.reserve(count);
    for (const Element* field = FirstElement(*root); field; field = NextElement(*field)) {
        fields.push_back(ReadField(*field, text));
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
        return ParseFields(text, buffer.data());
    } catch (const rapidxml::parse_error& error) {
        // where() points into the buffer, which is freed on the way out.
        throw rapidxml::parse_error(error.what(), nullptr);
    }
}
