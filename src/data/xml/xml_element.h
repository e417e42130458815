#pragma once
// A parsed XML element as a value: name, attributes ordered by byte-wise name, the
// concatenation of all its character data, and its children in document order. Copies
// are deep. All text is UTF-8. Lookups throw NoSuchAttribute or NoSuchChildElement.

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/base/debuggable_exception.h"

class NoSuchAttribute : public DebuggableException {};
class NoSuchChildElement : public DebuggableException {};

using XMLAttribute = std::pair<std::string, std::string>;
using XMLAttributeMap = std::map<std::string, std::string, std::less<>>;

class XMLElement {
public:
    explicit XMLElement(std::string_view name, XMLAttributeMap attributes = {})
        : name_(name), attributes_(std::move(attributes)) {}
    XMLElement(const XMLElement&) = default;
    XMLElement(XMLElement&&) = default;
    XMLElement& operator=(const XMLElement&) = default;
    XMLElement& operator=(XMLElement&&) = default;
    // Takes the descendants apart level by level, so that a deeply nested document
    // does not exhaust the stack.
    ~XMLElement();

    const std::string& GetName() const { return name_; }
    const XMLAttributeMap& GetAttributes() const { return attributes_; }
    const std::vector<XMLElement>& GetChildren() const { return children_; }

    // Appends a copy; the reference stays valid until the next AddChild.
    XMLElement& AddChild(const XMLElement& child);
    void AppendText(std::string_view text) { text_.append(text); }

    std::string_view GetAttribute(std::string_view name) const;
    bool HasAttribute(std::string_view name) const {
        return attributes_.find(name) != attributes_.end();
    }
    // The first child of that name, compared byte for byte.
    const XMLElement& GetChild(std::string_view name) const;
    std::string_view GetText() const { return text_; }

private:
    std::string name_;
    XMLAttributeMap attributes_;
    std::string text_;
    std::vector<XMLElement> children_;
};

std::string ReadXMLElementText(const XMLElement& element);
// False only for the texts "0" and "false" exactly.
bool ReadXMLBool(const XMLElement& element);
