#pragma once
// A small character-driven parser for the subset of XML that XMLWriter writes: tags
// with quoted attributes, the five common entities and character references, comments,
// CDATA sections, processing instructions (reported, not interpreted). It does not
// understand empty-element tags or DOCTYPE: malformed text yields a partial tree. It
// raises only FormatError, for a character reference to no character; ParseXMLTree
// also when no element was started.

#include <string>
#include <string_view>
#include <vector>

#include "data/pipeline/format_error.h"
#include "data/xml/xml_element.h"
#include "data/xml/xml_tree_parser.h"

// Events of the simple parser; each does nothing by default.
class XMLHandler {
public:
    virtual ~XMLHandler() = default;
    virtual void StartElement(std::string_view /*name*/,
                              const std::vector<XMLAttribute>& /*attributes*/) {}
    virtual void EndElement(std::string_view /*name*/) {}
    virtual void Characters(std::string_view /*text*/) {}
    virtual void ProcessingInstruction(std::string_view /*name*/,
                                       const std::vector<XMLAttribute>& /*attributes*/) {}
};

class SimpleXMLParserPL : public XMLHandler {
public:
    // Parses one complete text held in memory, reporting events to this object.
    void Parse(std::string_view text);

private:
    enum State {
        kText,
        kTextEntity,
        kTagName,
        kEndTag,
        kInTag,
        kAttributeName,
        kBeforeValue,
        kAttributeValue,
        kValueEntity,
        kComment,
        kCData
    };

    void Go(State next, char byte);
    void Leave(State next);
    void Enter(char byte);
    void ReportText();
    void ReportTag();

    State state_ = kText;
    std::string text_;
    std::string entity_;
    std::string name_;
    std::vector<XMLAttribute> attributes_;  // the last one may still be incomplete
    std::size_t complete_ = 0;
    int hyphens_ = 0;
    char quote_ = 0;
    std::string cdataHeld_;  // CDATA bytes held back until they cannot start "]]>"
};

// Turns "&lt;", "&gt;", "&amp;", "&quot;" into their byte and "&#<decimal>;" and
// "&#x<hex>;" into the UTF-8 bytes of their code point; anything else stays as written.
// Throws FormatError for a reference to 0, a surrogate or a number past U+10FFFF. The
// entity includes "&" and ";".
std::string ResolveXMLEntity(std::string_view entity);

namespace SimpleXML {

// Forwards the simple parser's events to an XMLReceiver, attributes as a map in which
// a later attribute of the same name wins; processing instructions are dropped.
class SAXParser : public SimpleXMLParserPL {
public:
    explicit SAXParser(XMLReceiver* receiver) : receiver_(receiver) {}
    void StartElement(std::string_view name, const std::vector<XMLAttribute>& attributes) override;
    void EndElement(std::string_view name) override;
    void Characters(std::string_view text) override;

private:
    XMLReceiver* receiver_;
};

}  // namespace SimpleXML

XMLElement ParseXMLTree(std::string_view text);
