#pragma once
// The request document "FerrioRequest.xml": the root "FerrioRequest" holding "Sites" and
// then "WebUISites", each with one entry per site (docs/request_document.md; UTF-8 without
// byte-order mark, LF line ends, TAB indents, no final line break). Reading takes the
// text in any Unicode encoding its byte-order mark names and fills nothing unless the
// whole document reads. Errors: FormatError (RequestNotWellFormed) for text that is not
// well-formed XML, RequestNotText for bytes that are no text, BadFerrioRequestFile
// (NotAFerrioRequest for another root), NoSuchChildElement for a missing container,
// NotANumeral and NumeralTooLarge for a bad version, the file layer's for the file.
// Stateless; any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "data/pipeline/format_error.h"
#include "data/xml/xml_element.h"
#include "data/xml/xml_writer.h"
#include "foundation/files/file_location.h"
#include "foundation/pipeline/byte_pipeline.h"
#include "history/requestsites/request_site_versions.h"

// The name of the request document's file.
inline constexpr std::string_view kRequestFileName = "FerrioRequest.xml";

// The text has no root, an unclosed or mismatched element, several roots, or text
// outside the root.
class RequestNotWellFormed : public FormatError {
public:
    std::string_view GetMessageText() const noexcept override {
        return "The text is not well-formed XML.";
    }
};

// The root element has another name: some other document, whatever follows the root's
// start tag.
class NotAFerrioRequest : public BadFerrioRequestFile {
public:
    std::string_view GetMessageText() const noexcept override {
        return "It is not a Ferrio request: its root element is not FerrioRequest.";
    }
};

// The file's bytes are no text in the encoding that its byte-order mark names, or in
// UTF-8 when it has none; the message names the first line that is not, when known.
class RequestNotText : public FormatError {
public:
    explicit RequestNotText(std::optional<std::uint64_t> line);
    std::string_view GetMessageText() const noexcept override { return message_; }

private:
    std::string message_;
};

// The root's children, "Sites" then "WebUISites"; the caller writes the root.
void WriteRequestDocument(XMLWriter& writer, const RequestSiteVersions& versions);
// Fills the maps from the root's first "Sites" and "WebUISites" children.
void ReadRequestDocument(const XMLElement& root, RequestSiteVersions& versions);

// The whole document: declaration, root, its children, without a final line break.
void WriteRequestText(DataReceiver& output, const RequestSiteVersions& versions);
// The document from UTF-8 text; the root must be named exactly "FerrioRequest".
RequestSiteVersions ParseRequestText(std::string_view text);
// The file's errors as the file layer raises them; a text that does not read as the
// document throws FailureInContext naming the file and what was wrong with the text.
RequestSiteVersions ReadRequestFile(const FileLocation& location);
