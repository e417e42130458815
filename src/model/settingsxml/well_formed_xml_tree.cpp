/*
 * Checks tag nesting while the tree is being built: each parser event passes through a stack of
 * open element names before it reaches the tree builder. The verdict also covers what is still
 * open at the end, so it can be read only once the parse has finished.
 */
#include "model/settingsxml/well_formed_xml_tree.h"

#include <string>
#include <vector>

#include "data/pipeline/format_error.h"
#include "data/xml/simple_xml_parser.h"
#include "data/xml/xml_tree_parser.h"

namespace {

class NestingCheckingParser : public SimpleXML::SAXParser {
public:
    explicit NestingCheckingParser(XMLReceiver* receiver) : SAXParser(receiver) {}

    void StartElement(std::string_view name, const std::vector<XMLAttribute>& attributes) override {
        // The root count rises only when nothing is open, so "<a></a><b></b>" reaches 2 and
        // "<a><b></b></a>" stays at 1.
        if (open_.empty() && ++roots_ > 1) wellFormed_ = false;
        open_.emplace_back(name);
        SAXParser::StartElement(name, attributes);
    }
    void EndElement(std::string_view name) override {
        // The empty test must come first, since back() needs an element. A mismatched end tag is
        // not passed on, and its element stays open.
        if (open_.empty() || open_.back() != name) {
            wellFormed_ = false;
            return;
        }
        open_.pop_back();
        SAXParser::EndElement(name);
    }

    bool WellFormed() const { return wellFormed_ && open_.empty() && roots_ == 1; }

private:
    std::vector<std::string> open_;
    int roots_ = 0;
    bool wellFormed_ = true;
};

}  // namespace

std::optional<XMLElement> ParseWellFormedXMLTree(std::string_view text) {
    XMLTreeParser tree;
    NestingCheckingParser parser(&tree);
    try {
        parser.Parse(text);
    } catch (const FormatError&) {
        // A character reference to no character.
        return std::nullopt;
    }
    std::unique_ptr<XMLElement> root = tree.TakeRoot();
    if (!parser.WellFormed() || !root) return std::nullopt;
    return std::move(*root);
}
