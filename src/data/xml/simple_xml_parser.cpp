/*
 * Parses XML text byte by byte with a state machine and reports tags and text through callbacks.
 * Parse decides what each byte means, and every change of state goes through Go, where the old
 * state hands over what it gathered and the new one prepares its fields. All progress is kept in
 * members, so a document may be cut anywhere between two Parse calls. SAXParser passes the
 * callbacks on to a receiver, and ParseXMLTree uses a tree builder as that receiver.
 */
#include "data/xml/simple_xml_parser.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "foundation/base/character_class.h"
#include "foundation/base/utf_transcoding.h"
#include "foundation/text/numerals.h"

namespace {

constexpr std::uint64_t kLastCodePoint = 0x10FFFF;

// The number of "&#<decimal>;" or "&#x<hex>;", or nothing for any other entity, however
// many digits come before its first other byte. One too large for 64 bits counts as the
// largest, past every code point, so none wraps round to a character.
std::optional<std::uint64_t> CharacterReferenceValue(std::string_view entity) {
    // The shortest reference has four bytes, such as "&#1;", so at least one byte is left in
    // digits and front() below is valid.
    if (entity.size() < 4 || entity.substr(0, 2) != "&#" || entity.back() != ';')
        return std::nullopt;
    std::string_view digits = entity.substr(2, entity.size() - 3);
    // Only a small "x" marks hexadecimal: "&#x41;" leaves "x41", then "41" in base 16, which is 65
    // or "A".
    const unsigned base = digits.front() == 'x' ? 16 : 10;
    if (base == 16) digits.remove_prefix(1);
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(),
                                       [base](char c) { return HexDigitValue(c) < base; }))
        return std::nullopt;
    std::uint64_t value = 0;
    const NumeralStatus status =
        base == 16 ? ScanHexUInt64(digits, value) : ScanDecimalUInt64(digits, value);
    return status == NumeralStatus::TooLarge ? UINT64_MAX : value;
}

}  // namespace

// Takes the whole entity with its "&" and ";". One that is neither among the four names nor a
// number comes back unchanged, while a number that stands for no character throws.
std::string ResolveXMLEntity(std::string_view entity) {
    if (entity == "&lt;") return "<";
    if (entity == "&gt;") return ">";
    if (entity == "&amp;") return "&";
    if (entity == "&quot;") return "\"";
    if (const std::optional<std::uint64_t> value = CharacterReferenceValue(entity)) {
        // Zero, a surrogate or a number past U+10FFFF is no character to write.
        if (*value == 0 || (*value >= 0xD800 && *value <= 0xDFFF) || *value > kLastCodePoint)
            throw FormatError();
        return UTF8FromScalarValue(static_cast<char32_t>(*value));
    }
    return std::string(entity);
}

void SimpleXMLParserPL::Parse(std::string_view text) {
    for (char c : text) {
        switch (state_) {
            case kText:
                if (c == '<') {
                    Go(kTagName, c);
                } else if (c == '&') {
                    Go(kTextEntity, c);
                } else {
                    text_.push_back(c);
                }
                break;
            case kTextEntity:
                if (c == ';') {
                    Go(kText, c);
                } else {
                    entity_.push_back(c);
                }
                break;
            case kTagName:
                if (c == ' ') {
                    // Spaces straight after "<" are passed over, as the name is still empty.
                    if (!name_.empty()) Go(kInTag, c);
                } else if (c == '/') {
                    Go(kEndTag, c);
                } else if (c == '>') {
                    Go(kText, c);
                } else if (c == '-') {
                    // In "<!--" the second hyphen starts the comment. The "!" gathered in name_ is
                    // not reported, because Leave reports a tag only on the way to kText.
                    if (++hyphens_ == 2) Go(kComment, c);
                } else {
                    name_.push_back(c);
                    // The opening of a CDATA section is gathered like a tag name and recognised as
                    // soon as its last "[" arrives.
                    if (name_ == "![CDATA[") {
                        name_.clear();
                        Go(kCData, c);
                    }
                }
                break;
            case kEndTag:
                if (c == '>') {
                    Go(kText, c);
                } else {
                    name_.push_back(c);
                }
                break;
            // A "?" is passed over so that the end of <?xml version="1.0"?> does not begin another
            // attribute.
            case kInTag:
                if (c == '>') {
                    Go(kText, c);
                } else if (c != ' ' && c != '?') {
                    Go(kAttributeName, c);
                }
                break;
            case kAttributeName:
                if (c == '=') {
                    Go(kBeforeValue, c);
                } else {
                    attributes_.back().first.push_back(c);
                }
                break;
            case kBeforeValue:
                if (c == '"' || c == '\'') {
                    // Remembered so that only the same quote ends the value, and the other kind
                    // may stand inside it.
                    quote_ = c;
                    Go(kAttributeValue, c);
                }
                break;
            case kAttributeValue:
                if (c == quote_) {
                    Go(kInTag, c);
                } else if (c == '&') {
                    Go(kValueEntity, c);
                } else {
                    attributes_.back().second.push_back(c);
                }
                break;
            case kValueEntity:
                if (c == ';') {
                    Go(kAttributeValue, c);
                } else {
                    entity_.push_back(c);
                }
                break;
            // Hyphens in a row are counted, so "-->" and "--->" both end the comment, while any
            // other byte starts the count again.
            case kComment:
                if (c == '-') {
                    ++hyphens_;
                } else if (c == '>' && hyphens_ >= 2) {
                    Go(kText, c);
                } else {
                    hyphens_ = 0;
                }
                break;
            // The last two bytes are held back, since they may be the "]]" of the closing mark. In
            // "a]]]>" the third "]" pushes the first one out as text, and the ">" then finds "]]"
            // held, so the text is "a]".
            case kCData:
                if (c == '>' && cdataHeld_ == "]]") {
                    cdataHeld_.clear();
                    Go(kText, c);
                } else {
                    if (cdataHeld_.size() == 2) {
                        text_.push_back(cdataHeld_[0]);
                        cdataHeld_.erase(0, 1);
                    }
                    cdataHeld_.push_back(c);
                }
                break;
        }
    }
}

void SimpleXMLParserPL::Go(State next, char byte) {
    // Leave has to see the old state and Enter the new one, so the assignment stands between them.
    Leave(next);
    state_ = next;
    Enter(byte);
}

void SimpleXMLParserPL::Leave(State next) {
    switch (state_) {
        // Text goes out whenever its state ends, also at an entity, so "a&amp;b" reaches
        // Characters in three pieces: "a", "&" and "b".
        case kText:
        case kCData:
            ReportText();
            break;
        case kTextEntity:
            entity_.push_back(';');
            Characters(ResolveXMLEntity(entity_));
            break;
        case kTagName:
        case kInTag:
            if (next == kText) ReportTag();
            break;
        case kEndTag:
            if (next == kText) EndElement(name_);
            break;
        case kAttributeValue:
            // Counts the attributes whose closing quote has come. An entity only interrupts the
            // value, so it does not count as its end.
            if (next != kValueEntity) complete_ = attributes_.size();
            break;
        case kValueEntity:
            entity_.push_back(';');
            attributes_.back().second += ResolveXMLEntity(entity_);
            break;
        default:
            break;
    }
}

void SimpleXMLParserPL::Enter(char byte) {
    switch (state_) {
        case kTextEntity:
        case kValueEntity:
            // Parse stores neither end of the entity: the "&" is put in here and the ";" is added
            // in Leave, so that ResolveXMLEntity gets the whole form.
            entity_.assign(1, '&');
            break;
        case kTagName:
            name_.clear();
            attributes_.clear();
            complete_ = 0;
            hyphens_ = 0;
            break;
        case kInTag:
            // Keeps the complete attributes and adds an empty one for the next name, so back() is
            // valid in the attribute states.
            attributes_.resize(complete_);
            attributes_.emplace_back();
            break;
        case kAttributeName:
            // The byte that caused the change is already the first of the name and would be lost
            // if it were not stored here.
            attributes_.back().first.push_back(byte);
            break;
        case kComment:
            // The hyphens of "<!--" do not count towards the end, so "<!-->" leaves the comment
            // open.
            hyphens_ = 0;
            break;
        case kCData:
            cdataHeld_.clear();
            break;
        default:
            break;
    }
}

void SimpleXMLParserPL::ReportText() {
    if (text_.empty()) return;
    Characters(text_);
    text_.clear();
}

void SimpleXMLParserPL::ReportTag() {
    // Leaves out the empty entry at the end: after <a b="1"> there are two entries, but complete_
    // is 1 and only b is reported.
    std::vector<XMLAttribute> complete(
        attributes_.begin(), attributes_.begin() + static_cast<std::ptrdiff_t>(complete_));
    // The name keeps its question mark, so <?xml ...?> is reported as "?xml".
    if (!name_.empty() && name_.front() == '?') {
        ProcessingInstruction(name_, complete);
    } else {
        StartElement(name_, complete);
    }
}

namespace SimpleXML {

void SAXParser::StartElement(std::string_view name, const std::vector<XMLAttribute>& attributes) {
    XMLAttributeMap map;
    // Of two attributes with the same name the later one wins.
    for (const XMLAttribute& attribute : attributes)
        map.insert_or_assign(attribute.first, attribute.second);
    receiver_->StartElement(name, map);
}

// The name is not passed on, and nothing here compares it with the start tag, so the receiver has
// to keep track of which element is open.
void SAXParser::EndElement(std::string_view /*name*/) { receiver_->EndElement(); }

void SAXParser::Characters(std::string_view text) { receiver_->Characters(text); }

}  // namespace SimpleXML

XMLElement ParseXMLTree(std::string_view text) {
    XMLTreeParser tree;
    // The parser keeps a pointer to the tree, so the tree is declared first and outlives it.
    SimpleXML::SAXParser parser(&tree);
    parser.Parse(text);
    std::unique_ptr<XMLElement> root = tree.TakeRoot();
    // Text without any tag, such as an empty one, never starts an element, and the missing root is
    // raised as an error.
    if (!root) throw FormatError();
    return std::move(*root);
}
