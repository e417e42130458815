#include "data/xml/xml_tree_parser.h"

void XMLTreeParser::StartElement(std::string_view name, const XMLAttributeMap& attributes) {
    XMLElement element(name, attributes);
    if (open_.empty()) {
        root_ = std::make_unique<XMLElement>(std::move(element));
        open_.push_back(root_.get());
    } else {
        // Only the innermost open element's children grow, so the pointers to its
        // ancestors stay valid.
        open_.push_back(&open_.back()->AddChild(element));
    }
}

void XMLTreeParser::EndElement() {
    if (!open_.empty()) open_.pop_back();
}

void XMLTreeParser::Characters(std::string_view text) {
    if (!open_.empty()) open_.back()->AppendText(text);
}
