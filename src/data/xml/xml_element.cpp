#include "data/xml/xml_element.h"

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
    return text != "0" && text != "false";
}
