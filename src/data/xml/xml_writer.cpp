/*
 * Turns a sequence of calls into XML bytes, passing each piece on to the output instead of
 * building the document in memory. A start tag stays open so that attributes can follow; the next
 * element, text or end closes it. The kind of piece written last decides whether text and end tags
 * get a line break, while the stack of open names supplies end tags and indentation.
 */
#include "data/xml/xml_writer.h"

namespace {
constexpr char kLineBreak = '\n';
}

XMLWriter& XMLWriter::WriteDeclaration(DeclaredEncoding encoding) {
    output_->Start();
    Put(encoding == DeclaredEncoding::Omitted ? R"(<?xml version="1.0"?>)"
                                              : R"(<?xml version="1.0" encoding="UTF-8"?>)");
    return *this;
}

void XMLWriter::CloseStartTag() {
    if (state_ != State::kStartTagOpen) return;
    Put(">");
    state_ = State::kAfterStartTag;
}

void XMLWriter::BreakLine(std::size_t indentation) {
    if (layout_ == 0) {
        // Indentation 2 makes three tabs, the first of which is overwritten, giving LF, TAB, TAB.
        std::string text(indentation + 1, '\t');
        text[0] = kLineBreak;
        Put(text);
    } else if (layout_ == 1) {
        Put(std::string_view(&kLineBreak, 1));
    }
}

XMLWriter& XMLWriter::StartElement(std::string_view name) {
    CloseStartTag();
    // The new name is not on the stack yet, so a root gets no tabs and its child gets one.
    BreakLine(open_.size());
    Put("<");
    Put(name);
    open_.emplace_back(name);
    state_ = State::kStartTagOpen;
    return *this;
}

XMLWriter& XMLWriter::WriteAttribute(std::string_view name, std::string_view value) {
    Put(" ");
    Put(name);
    Put("=\"");
    PutEscaped(value, true);
    Put("\"");
    return *this;
}

void XMLWriter::PrepareText() {
    CloseStartTag();
    if (state_ == State::kAfterEndTag) BreakLine(0);
}

XMLWriter& XMLWriter::WriteText(std::string_view text) {
    PrepareText();
    PutEscaped(text, false);
    state_ = State::kAfterText;
    return *this;
}

// The text goes out unescaped, so it must not hold "]]>", which would end the section early.
XMLWriter& XMLWriter::WriteCDATA(std::string_view text) {
    PrepareText();
    Put("<![CDATA[");
    Put(text);
    Put("]]>");
    state_ = State::kAfterText;
    return *this;
}

XMLWriter& XMLWriter::EndElement() {
    CloseStartTag();
    // An empty element, or one whose content ended in text, closes on the same line. After a
    // child's end tag, size minus one repeats the indentation of the element's own start tag.
    if (state_ == State::kAfterEndTag) BreakLine(open_.empty() ? 0 : open_.size() - 1);
    if (!open_.empty()) {
        Put("</");
        Put(open_.back());
        Put(">");
        open_.pop_back();
    }
    state_ = State::kAfterEndTag;
    return *this;
}

XMLWriter& XMLWriter::Finish(FinalLineBreak finalBreak) {
    while (!open_.empty()) EndElement();
    if (finalBreak == FinalLineBreak::Written) Put(std::string_view(&kLineBreak, 1));
    output_->Finish();
    return *this;
}

void XMLWriter::PutEscaped(std::string_view text, bool escapeQuote) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += escapeQuote ? "&quot;" : "\"";
                break;
            case '\r':
                out += escapeLineBreaks_ ? "&#xd;" : "\r";
                break;
            case '\n':
                out += escapeLineBreaks_ ? "&#xa;" : "\n";
                break;
            default:
                out.push_back(c);
        }
    }
    Put(out);
}

XMLWriter& WriteXMLTextOrCDATA(XMLWriter& writer, std::string_view text) {
    // Inside CDATA a reference such as "&#xa;" would be plain characters, so a writer that escapes
    // line breaks needs the escaped form.
    bool asCDATA = !text.empty() && text.find_first_of("<&>") != std::string_view::npos &&
                   text.find("]]>") == std::string_view::npos && !writer.EscapesLineBreaks();
    return asCDATA ? writer.WriteCDATA(text) : writer.WriteText(text);
}

XMLWriter& WriteXMLBoolText(XMLWriter& writer, bool value) {
    return writer.WriteText(value ? "true" : "false");
}
