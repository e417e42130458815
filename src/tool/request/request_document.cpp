#include "tool/request/request_document.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/textfiles/file_line_loop.h"
#include "data/textfiles/text_files.h"
#include "data/xml/simple_xml_parser.h"
#include "foundation/base/character_class.h"
#include "foundation/base/icu_result.h"
#include "foundation/charset/process_encodings.h"
#include "foundation/errors/failure_context.h"
#include "foundation/files/file_io_error.h"

namespace {

constexpr std::string_view kRootName = "FerrioRequest";

bool IsXMLSpace(char byte) { return byte == ' ' || byte == '\t' || byte == '\r' || byte == '\n'; }

// A byte that may begin an element's name (the first byte of a non-ASCII character may).
bool StartsXMLName(char byte) {
    return GetAsciiLetterOrUnderscoreSet().Contains(byte) || byte == ':' ||
           GetNonAsciiSet().Contains(byte);
}

// Builds the tree and refuses what the simple parser would read as a partial tree, so a
// cut-off request never passes for a shorter one.
class WellFormedTreeParser : public SimpleXMLParserPL {
public:
    XMLElement ParseTree(std::string_view text) {
        Parse(text);
        // Text after the last tag never reaches Characters.
        const std::size_t lastTag = text.rfind('>');
        const std::string_view tail =
            text.substr(lastTag == std::string_view::npos ? 0 : lastTag + 1);
        if (std::find_if_not(tail.begin(), tail.end(), IsXMLSpace) != tail.end()) {
            throw RequestNotWellFormed();
        }
        if (!open_.empty()) throw RequestNotWellFormed();
        std::unique_ptr<XMLElement> root = tree_.TakeRoot();
        // Well-formed XML always has a root element.
        if (!root) throw RequestNotWellFormed();
        return std::move(*root);
    }

    void StartElement(std::string_view name, const std::vector<XMLAttribute>& attributes) override {
        if (open_.empty() && rootSeen_) throw RequestNotWellFormed();
        rootSeen_ = true;
        open_.emplace_back(name);
        tree_.StartElement(name, XMLAttributeMap(attributes.begin(), attributes.end()));
    }
    void EndElement(std::string_view name) override {
        if (open_.empty() || open_.back() != name) throw RequestNotWellFormed();
        open_.pop_back();
        tree_.EndElement();
    }
    void Characters(std::string_view text) override {
        if (open_.empty()) {
            for (char byte : text) {
                if (!IsXMLSpace(byte)) throw RequestNotWellFormed();
            }
        }
        tree_.Characters(text);
    }

private:
    XMLTreeParser tree_;
    std::vector<std::string> open_;
    bool rootSeen_ = false;
};

// The name of the first element's start tag, past the declaration, processing
// instructions, comments and a document type declaration; nothing when the text does not
// get that far.
std::optional<std::string_view> RootElementName(std::string_view text) {
    std::size_t at = 0;
    const auto skipPast = [&](std::string_view end) {
        const std::size_t found = text.find(end, at);
        at = found == std::string_view::npos ? text.size() : found + end.size();
    };
    while (true) {
        while (at < text.size() && IsXMLSpace(text[at])) ++at;
        const std::string_view rest = text.substr(at);
        if (rest.starts_with("<?")) {
            skipPast("?>");
        } else if (rest.starts_with("<!--")) {
            skipPast("-->");
        } else if (rest.starts_with("<!DOCTYPE")) {
            // Its internal subset, in brackets, may hold ">".
            int depth = 0;
            for (++at; at < text.size() && (text[at] != '>' || depth > 0); ++at) {
                if (text[at] == '[') ++depth;
                if (text[at] == ']') --depth;
            }
            at = std::min(at + 1, text.size());
        } else if (rest.size() > 1 && rest[0] == '<' && StartsXMLName(rest[1])) {
            const std::size_t end = rest.find_first_of(" \t\r\n/>", 1);
            if (end == std::string_view::npos) return std::nullopt;
            return rest.substr(1, end - 1);
        } else {
            return std::nullopt;
        }
    }
}

// The file's text in UTF-8.
std::string ReadRequestText(const FileLocation& location) {
    try {
        return ReadTextFile(location, GetUTF8Encoding());
    } catch (const CharacterSetResult&) {
        throw RequestNotText(FirstIllFormedLine(location, GetUTF8Encoding()));
    }
}

}  // namespace

RequestNotText::RequestNotText(std::optional<std::uint64_t> line) {
    message_ = "It is not text: ";
    if (line) {
        message_.append("line ");
        message_.append(std::to_string(*line));
        message_.append(" is ");
    }
    message_.append("not in UTF-8, nor in an encoding that a byte-order mark names.");
}

void WriteRequestDocument(XMLWriter& writer, const RequestSiteVersions& versions) {
    WriteSiteVersionElements(writer, "Sites", "Site", versions.sites);
    WriteSiteVersionElements(writer, "WebUISites", "WebUISite", versions.webUISites);
}

void ReadRequestDocument(const XMLElement& root, RequestSiteVersions& versions) {
    ReadSiteVersionElements(root.GetChild("Sites"), versions.sites);
    ReadSiteVersionElements(root.GetChild("WebUISites"), versions.webUISites);
}

void WriteRequestText(DataReceiver& output, const RequestSiteVersions& versions) {
    XMLWriter writer(&output, 0);
    writer.WriteDeclaration(DeclaredEncoding::UTF8).StartElement(kRootName);
    WriteRequestDocument(writer, versions);
    writer.Finish(FinalLineBreak::Omitted);
}

RequestSiteVersions ParseRequestText(std::string_view text) {
    // Told before the parse: some other document need not be in the subset of XML that
    // the parser reads.
    const std::optional<std::string_view> rootName = RootElementName(text);
    if (rootName && *rootName != kRootName) throw NotAFerrioRequest();
    const XMLElement root = WellFormedTreeParser().ParseTree(text);
    if (root.GetName() != kRootName) throw NotAFerrioRequest();
    RequestSiteVersions versions;
    ReadRequestDocument(root, versions);
    return versions;
}

RequestSiteVersions ReadRequestFile(const FileLocation& location) {
    try {
        return ParseRequestText(ReadRequestText(location));
    } catch (const FileIOError&) {
        throw;  // the file layer's errors name the file already
    } catch (...) {
        RethrowWithContext("The request file " + location.GetText() + " cannot be read");
    }
}
