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

// Scans markup as the parser does (comments, CDATA sections, processing instructions,
// declarations with their bracketed subsets, quoted attribute values) so that nothing
// inside them counts as a tag; on any text the parser accepts, the depth found is the
// depth it will recurse to.
class NestingScanner {
public:
    explicit NestingScanner(std::string_view text) : text_(text) {}

    bool NestsDeeperThan(std::size_t limit) {
        while ((at_ = text_.find('<', at_)) != std::string_view::npos) {
            const std::string_view rest = text_.substr(at_);
            if (rest.starts_with(kCommentStart)) {
                SkipPast(kCommentStart.size(), "-->");
            } else if (rest.starts_with(kCDATAStart)) {
                SkipPast(kCDATAStart.size(), "]]>");
            } else if (rest.starts_with(kInstructionStart)) {
                SkipPast(kInstructionStart.size(), "?>");
            } else if (rest.starts_with("<!")) {
                SkipDeclaration(IsDoctype(rest));
            } else if (rest.starts_with("</")) {
                if (depth_ > 0) --depth_;
                at_ += 2;
            } else if (!SkipStartTag() && ++depth_ > limit) {
                return true;
            }
        }
        return false;
    }

private:
    static bool IsDoctype(std::string_view rest) {
        constexpr std::string_view kDoctype = "<!DOCTYPE";
        return rest.starts_with(kDoctype) && rest.size() > kDoctype.size() &&
               std::string_view(" \t\r\n").find(rest[kDoctype.size()]) != std::string_view::npos;
    }

    static constexpr std::string_view kCommentStart = "<!--";
    static constexpr std::string_view kCDATAStart = "<![CDATA[";
    static constexpr std::string_view kInstructionStart = "<?";

    // The end is looked for only after the whole opening, as the parser does.
    void SkipPast(std::size_t openingSize, std::string_view end) {
        const std::size_t found = text_.find(end, at_ + openingSize);
        at_ = found == std::string_view::npos ? text_.size() : found + end.size();
    }

    // A doctype's bracketed subset may hold ">"; other declarations end at the first.
    void SkipDeclaration(bool bracketsNest) {
        int brackets = 0;
        for (++at_; at_ < text_.size(); ++at_) {
            const char c = text_[at_];
            if (bracketsNest && c == '[') ++brackets;
            if (bracketsNest && c == ']' && brackets > 0) --brackets;
            if (c == '>' && brackets == 0) break;
        }
        ++at_;
    }

    // True for an empty-element tag, which opens nothing.
    bool SkipStartTag() {
        char quote = 0;
        for (++at_; at_ < text_.size(); ++at_) {
            const char c = text_[at_];
            if (quote != 0) {
                if (c == quote) quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                return text_[at_++ - 1] == '/';
            }
        }
        return false;
    }

    std::string_view text_;
    std::size_t at_ = 0;
    std::size_t depth_ = 0;
};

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
    if (element == nullptr) throw InvalidFieldDefinitionXML(UTF8Message{"expected field element"});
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
    if (root == nullptr) throw InvalidFieldDefinitionXML(UTF8Message{"expected root element"});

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
    if (NestingScanner(text).NestsDeeperThan(kMaximumNesting))
        throw InvalidFieldDefinitionXML(UTF8Message{"elements nested too deep"});
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    try {
        return ParseFields(text, buffer.data());
    } catch (const rapidxml::parse_error& error) {
        throw InvalidFieldDefinitionXML(UTF8Message{error.what()});
    }
}
