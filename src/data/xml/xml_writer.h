#pragma once
// A streaming XML writer with a fixed, byte-exact layout (docs/xml_text_form.md): LF
// line breaks, a TAB per enclosing element in layout mode 0, no empty-element tags.
// It does not check nesting. The output receiver is not owned; WriteDeclaration starts
// it and Finish finishes it. One writer writes one document on one thread.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/pipeline/byte_pipeline.h"

// Whether the XML declaration names the encoding (encoding="UTF-8") or leaves it out.
enum class DeclaredEncoding { UTF8, Omitted };
// Whether a document ends with a line break after its last end tag.
enum class FinalLineBreak { Written, Omitted };

class XMLWriter {
public:
    // Layout modes: 0 line breaks and TAB indentation, 1 line breaks only, other none.
    XMLWriter(DataReceiver* output, std::uint32_t layoutMode)
        : output_(output), layout_(layoutMode) {}

    // When on, CR and LF in texts and attribute values are written as "&#xd;" and "&#xa;".
    void SetEscapeLineBreaks(bool on) { escapeLineBreaks_ = on; }
    bool EscapesLineBreaks() const { return escapeLineBreaks_; }

    XMLWriter& WriteDeclaration(DeclaredEncoding encoding);
    XMLWriter& StartElement(std::string_view name);
    // Valid only directly after StartElement or another attribute.
    XMLWriter& WriteAttribute(std::string_view name, std::string_view value);
    XMLWriter& WriteText(std::string_view text);
    XMLWriter& WriteCDATA(std::string_view text);
    XMLWriter& EndElement();
    // Closes every open element, then writes the final LF when asked.
    XMLWriter& Finish(FinalLineBreak finalBreak);

private:
    enum class State { kInitial, kStartTagOpen, kAfterStartTag, kAfterText, kAfterEndTag };

    void Put(std::string_view bytes) { output_->Receive(bytes); }
    void CloseStartTag();
    void BreakLine(std::size_t indentation);
    void PrepareText();
    void PutEscaped(std::string_view text, bool escapeQuote);

    DataReceiver* output_;
    std::uint32_t layout_;
    bool escapeLineBreaks_ = false;
    std::vector<std::string> open_;
    State state_ = State::kInitial;
};

// CDATA when the text is not empty, holds "<", "&" or ">", holds no "]]>" and line
// breaks are not escaped; escaped text otherwise.
XMLWriter& WriteXMLTextOrCDATA(XMLWriter& writer, std::string_view text);
// The text "true" or "false".
XMLWriter& WriteXMLBoolText(XMLWriter& writer, bool value);
