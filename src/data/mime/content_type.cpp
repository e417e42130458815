/*
 * Turns the tokens and specials of a Content-Type value into a code, a type number and stored
 * parameters. lastSpecial_ drives it: it tells what the next atom means and, once another special
 * or the end arrives, what the token just read was. In "text/html; charset=UTF-8" the '/' makes
 * "text" type 0, the ';' makes "html" code 3, and after the '=' the name still held in token_
 * picks the buffer for the value.
 */
#include "data/mime/content_type.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

#include "data/pipeline/data_pipeline.h"
#include "foundation/text/ascii_case.h"

namespace {

using Names = std::initializer_list<std::pair<std::string_view, std::uint32_t>>;

struct MediaType {
    std::string_view name;
    Names subtypes;
    // One above the highest number in subtypes, so an unlisted name is not taken for a listed one:
    // text/foo gives 7.
    std::uint32_t otherSubtype;
};

constexpr std::uint32_t kOtherType = 7;

// A type's number is its index here, so moving a row changes the codes that callers compare with,
// and kOtherType must equal the number of rows. Names for the same format share a number, as pdf
// and x-pdf share 16. The lookups compare exactly, so the names must be lower case.
const MediaType kTypes[] = {
    {"text",
     {{"plain", 0},
      {"richtext", 1},
      {"tab-separated-values", 2},
      {"html", 3},
      {"enriched", 4},
      {"rfc822-headers", 5},
      {"rtf", 6}},
     7},
    {"image",
     {{"jpeg", 0}, {"gif", 1}, {"g3fax", 2}, {"ief", 3}, {"tiff", 4}, {"x-pict", 5}, {"x-bmp", 6}},
     7},
    {"audio", {{"basic", 0}, {"x-aiff", 1}, {"x-wav", 2}, {"x-mpeg", 3}, {"x-midi", 4}}, 5},
    {"video", {{"mpeg", 0}, {"x-mpeg", 0}, {"quicktime", 1}, {"x-msvideo", 2}}, 3},
    {"application",
     {{"octet-stream", 0},
      {"postscript", 1},
      {"oda", 2},
      {"atomicmail", 3},
      {"andrew-inset", 4},
      {"slate", 5},
      {"wita", 6},
      {"dec-dx", 7},
      {"dca-rft", 8},
      {"activemessage", 9},
      {"rtf", 10},
      {"applefile", 11},
      {"mac-binhex40", 12},
      {"x-hqx", 12},
      {"news-message-id", 13},
      {"news-transmission", 14},
      {"wordperfect5.1", 15},
      {"pdf", 16},
      {"x-pdf", 16},
      {"x-zip", 17},
      {"zip", 17},
      {"macwriteii", 18},
      {"msword", 19},
      {"remote-printing", 20},
      {"pgp-encrypted", 21},
      {"pgp-keys", 22},
      {"pgp-signature", 23},
      {"pkcs7-signature", 24},
      {"x-pkcs7-signature", 24},
      {"vnd.ms-excel", 25},
      {"x-excel", 25},
      {"x-applescript", 26},
      {"x-gzip", 27},
      {"x-stuffit", 28},
      {"x-macbinary", 29},
      {"x-compress", 30},
      {"x-compressed", 30},
      {"x-tar", 31},
      {"x-mendule-windows-findfile", 32},
      {"x-mendule-windows-shell", 33},
      {"x-mendule-windows-edit", 34},
      {"x-mendule-windows-registry", 35},
      {"x-mendule-windows-script", 36},
      {"x-corvane-analysis-template", 37},
      {"x-corvane-itclient-action", 38},
      {"x-corvane-itclient-analysis", 39},
      {"x-corvane-itclient-property", 40},
      {"x-corvane-itclient-property-reference", 41},
      {"x-sh", 42},
      {"x-python", 43},
      {"x-mendule-module", 44},
      {"x-x509-user-cert", 45},
      {"x-corvane-cvastinstructions", 46}},
     47},
    {"multipart",
     {{"mixed", 0},
      {"alternative", 1},
      {"digest", 2},
      {"parallel", 3},
      {"appledouble", 4},
      {"byteranges", 5},
      {"header-set", 6},
      {"encrypted", 7},
      {"form-data", 8},
      {"related", 9},
      {"report", 10},
      {"signed", 11},
      {"voice-message", 12},
      {"x-directory2", 13}},
     14},
    {"message",
     {{"rfc822", 0},
      {"partial", 1},
      {"external-body", 2},
      {"news", 3},
      {"http", 4},
      {"delivery-status", 5}},
     6},
};

std::uint32_t TypeNumberOf(std::string_view type) {
    for (std::uint32_t i = 0; i < std::size(kTypes); ++i) {
        if (kTypes[i].name == type) return i;
    }
    return kOtherType;
}

ContentTypeCode SubtypeCodeOf(std::uint32_t typeNumber, std::string_view subtype) {
    // An unknown type loses its subtype: foo/bar and foo/plain both give 7 x 4096 = 28672.
    if (typeNumber >= std::size(kTypes)) return kOtherType * 4096;
    const MediaType& type = kTypes[typeNumber];
    std::uint32_t number = type.otherSubtype;
    for (const auto& [name, value] : type.subtypes) {
        if (name == subtype) {
            number = value;
            break;
        }
    }
    // Subtype numbers must stay below 4096 or they would run into the next type's range. For
    // multipart/signed this is 5 x 4096 + 11 = 20491.
    return typeNumber * 4096 + number;
}

}  // namespace

ContentTypeCode ContentTypeCodeOf(std::string_view type, std::string_view subtype) {
    return SubtypeCodeOf(TypeNumberOf(type), subtype);
}

// EndToken and StartAtom steer by these two characters, so they have to arrive as specials and not
// inside an atom.
ContentTypeReceiver::ContentTypeReceiver() { extraSpecials_.Add({'/', '='}); }

void ContentTypeReceiver::Reset(ContentTypeCode defaultCode) {
    code_ = defaultCode;
    // The division drops the subtype: 20482 gives type 5.
    typeNumber_ = defaultCode / 4096;
    lastSpecial_ = ' ';
    for (FillableBuffer* buffer : {&token_, &boundary_, &typeParameter_, &charset_, &protocol_}) {
        // Moving the cursor back is enough to empty a buffer. Views handed out earlier still point
        // into the same storage, which the next field overwrites.
        buffer->cursor = buffer->start;
    }
    micalg_.clear();
}

std::string_view ContentTypeReceiver::GetCharset() const {
    // An empty charset value counts as none given.
    return TextOf(charset_).empty() ? std::string_view("iso-8859-1") : TextOf(charset_);
}

void ContentTypeReceiver::Start() { Reset(ContentTypeCodes::kTextPlain); }

// Settles the token that followed lastSpecial_, so it must run before lastSpecial_ changes. The
// code is written only when a subtype ends, which is why a bare "text" keeps the default code.
void ContentTypeReceiver::EndToken() {
    switch (lastSpecial_) {
        case ' ':
            typeNumber_ = TypeNumberOf(TextOf(token_));
            break;
        case '/':
            code_ = SubtypeCodeOf(typeNumber_, TextOf(token_));
            break;
        case ';':
        case '=':
            break;
        default:
            // A special without a meaning here is stored first and raises the error at the next
            // event, be it an atom, another special or Finish.
            throw InvalidMIMEData();
    }
}

void ContentTypeReceiver::ReceiveSpecial(char special) {
    EndToken();
    lastSpecial_ = special;
}

DataReceiver& ContentTypeReceiver::StartAtom() {
    switch (lastSpecial_) {
        case ' ':
        case '/':
        case ';':
            return filler_.SetTarget(token_, GetCaseLoweringFilter());
        case '=':
            return ParameterValue();
        default:
            throw InvalidMIMEData();
    }
}

DataReceiver& ContentTypeReceiver::ParameterValue() {
    std::string_view name = TextOf(token_);
    // A boundary is compared with its case, so it is kept as written, while charset names ignore
    // case and are lowered.
    if (name == "boundary") return filler_.SetTarget(boundary_, GetPassThroughFilter());
    if (name == "type") return filler_.SetTarget(typeParameter_, GetPassThroughFilter());
    if (name == "charset") return filler_.SetTarget(charset_, GetCaseLoweringFilter());
    if (name == "protocol") return filler_.SetTarget(protocol_, GetPassThroughFilter());
    if (name == "micalg") return micalgNames_;
    return GetIgnoreDataReceiver();
}

void ContentTypeReceiver::Finish() { EndToken(); }
