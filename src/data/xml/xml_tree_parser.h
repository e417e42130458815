#pragma once
// Building an XMLElement tree from parsing events. XMLReceiver is the event interface
// that both parsers drive; XMLTreeParser is the receiver that builds the tree. Used by
// one parse on one thread.

#include <memory>
#include <string_view>
#include <vector>

#include "data/xml/xml_element.h"

class XMLReceiver {
public:
    virtual ~XMLReceiver() = default;
    virtual void StartElement(std::string_view /*name*/, const XMLAttributeMap& /*attributes*/) {}
    virtual void EndElement() {}
    virtual void Characters(std::string_view /*text*/) {}
};

class XMLTreeParser : public XMLReceiver {
public:
    // A second top-level element replaces the first.
    void StartElement(std::string_view name, const XMLAttributeMap& attributes) override;
    // Closes the innermost open element without comparing names.
    void EndElement() override;
    // Text outside every element is dropped.
    void Characters(std::string_view text) override;

    // The root, or null when no element was started; the caller takes ownership.
    std::unique_ptr<XMLElement> TakeRoot() { return std::move(root_); }

private:
    std::unique_ptr<XMLElement> root_;
    std::vector<XMLElement*> open_;
};
