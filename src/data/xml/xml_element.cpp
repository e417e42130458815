/*
 * Tears down, grows and searches a tree of elements held by value. A lookup that finds nothing
 * throws instead of returning an empty result.
 */
#include "data/xml/xml_element.h"

XMLElement::~XMLElement() {
    std::vector<XMLElement> pending = std::move(children_);
    while (!pending.empty()) {
        XMLElement last = std::move(pending.back());
        pending.pop_back();
        // Taking the children out first leaves `last` without descendants, so its own destructor
        // at the end of the pass goes no deeper.
        for (XMLElement& child : last.children_) pending.push_back(std::move(child));
        // Only emptied elements are left in it now.
        last.children_.clear();
    }
}

XMLElement& XMLElement::AddChild(const XMLElement& child) {
    children_.push_back(child);
    return children_.back();
}

std::string_view XMLElement::GetAttribute(std::string_view name) const {
    auto found = attributes_.find(name);
    if (found == attributes_.end()) throw NoSuchAttribute();
    return found->second;
}

const XMLElement& XMLElement::GetChild(std::string_view name) const {
    for (const XMLElement& child : children_) {
        if (child.name_ == name) return child;
    }
    throw NoSuchChildElement();
}

std::string ReadXMLElementText(const XMLElement& element) { return std::string(element.GetText()); }

bool ReadXMLBool(const XMLElement& element) {
    std::string_view text = element.GetText();
    // Letter case and spaces count, so "False" and an empty text both read as true.
    return text != "0" && text != "false";
}
