/*
 * Checks the request document in both directions: the text written for given site versions, and
 * what reading gives back or throws. Written produces the text in memory, and Reference builds the
 * same layout by plain string joining, so a mistake in the XML writer does not repeat itself in
 * the expectation. The reading tests start from such a text, whole or damaged, or from hand-made
 * bytes, and go through ParseRequestText for strings and ReadRequestFile for files in a scratch
 * directory.
 */
#include "tool/request/request_document.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "data/pipeline/data_appenders.h"
#include "data/textfiles/text_files.h"
#include "foundation/charset/character_set_conversion.h"
#include "foundation/errors/failure_context.h"
#include "foundation/text/numerals.h"
#include "testing/scratch_directory.h"

namespace {

const RequestSiteVersions kOneSite = {{{"http://sync.example.com/cgi-bin/gather/patches", 1234}},
                                      {}};

std::string Written(const RequestSiteVersions& versions) {
    std::string text;
    StringReceiver output(text);
    WriteRequestText(output, versions);
    return text;
}

// The layout written out by hand: a line feed and a TAB per open element before each
// start tag and before the end tag of an element with children.
std::string Reference(const RequestSiteVersions& versions) {
    // Works byte by byte, so the ampersand of an inserted entity is not escaped again: "a&<" gives
    // "a&amp;&lt;". Quotes stay as they are, since URLs stand in element text and not in
    // attributes.
    const auto escaped = [](const std::string& text) {
        std::string out;
        for (char byte : text) {
            out += byte == '&'   ? "&amp;"
                   : byte == '<' ? "&lt;"
                   : byte == '>' ? "&gt;"
                                 : std::string(1, byte);
        }
        return out;
    };
    const auto container = [&](const char* name, const char* entry, const SiteVersionMap& map) {
        std::string out = "\n\t<" + std::string(name) + ">";
        for (const auto& [url, version] : map) {
            out += "\n\t\t<" + std::string(entry) + ">\n\t\t\t<URL>" + escaped(url) +
                   "</URL>\n\t\t\t<Version>" + std::to_string(version) + "</Version>\n\t\t</" +
                   entry + ">";
        }
        // An empty map keeps both tags on one line, as in "<Sites></Sites>"; with entries, the end
        // tag moves to its own line behind one TAB.
        return out + (map.empty() ? "" : "\n\t") + "</" + name + ">";
    };
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<FerrioRequest>" +
           container("Sites", "Site", versions.sites) +
           container("WebUISites", "WebUISite", versions.webUISites) + "\n</FerrioRequest>";
}

TEST(RequestDocumentTest, OneSiteIsTheHandMadeDocumentByteForByte) {
    // The expected file is looked up beside this source file, so the test needs the source tree at
    // the path it was compiled from.
    const std::filesystem::path golden =
        std::filesystem::path(__FILE__).parent_path() / "one_site_request.xml";
    const std::string expected = ReadFileBytes(FileLocation(golden.string()));
    EXPECT_EQ(Written(kOneSite), expected);
    EXPECT_EQ(ParseRequestText(expected), kOneSite);
}

TEST(RequestDocumentTest, WritesTheLayoutOfAnIndependentReference) {
    // The cases cover both maps empty, one side empty, version 0, 4294967294 (one below the
    // largest 32-bit value), a URL that is a prefix of another, and a URL with all three escaped
    // characters that ends in one of them.
    const RequestSiteVersions cases[] = {
        {},
        {{}, {{"http://webui.example/site", 0}}},
        {{{"http://b.example/", 4294967294u}, {"http://a.example/", 1}, {"http://a.example/x", 2}},
         {{"http://webui.example/1", 7}, {"http://webui.example/2", 8}}},
        {{{"http://example/?a=1&b=<2>&c=3>", 5}}, {}},
    };
    for (const RequestSiteVersions& versions : cases) {
        const std::string text = Written(versions);
        SCOPED_TRACE(text);
        EXPECT_EQ(text, Reference(versions));
        EXPECT_EQ(ParseRequestText(text), versions);
    }
}

TEST(RequestDocumentTest, EscapesURLsAndReadsThemBack) {
    const RequestSiteVersions versions{{{"http://example/get?a=1&b=<x>", 3}}, {}};
    const std::string text = Written(versions);
    EXPECT_NE(text.find("<URL>http://example/get?a=1&amp;b=&lt;x&gt;</URL>"), std::string::npos);
    EXPECT_EQ(ParseRequestText(text), versions);
}

TEST(RequestDocumentTest, ReadsAFileInTheEncodingOfItsByteOrderMark) {
    testing_support::ScratchDirectory scratch;
    const std::string text = Written(kOneSite);
    const NamedText utf16 = ConvertUTF8ToNamedEncoding(IANANamedTextEncoding("UTF-16LE"), text,
                                                       InvalidCharacterAction::Stop);
    // The same request without a mark, behind the UTF-8 mark and as UTF-16LE. The mark is put in
    // front by hand in the last two, and the UTF-16 bytes are taken as a view with its length
    // because they contain zeros.
    const std::string files[] = {text, "\xEF\xBB\xBF" + text,
                                 "\xFF\xFE" + std::string(utf16.view())};
    for (std::size_t i = 0; i < std::size(files); ++i) {
        SCOPED_TRACE(i);
        const FileLocation location(scratch.Join("FerrioRequest" + std::to_string(i) + ".xml"));
        WriteFileContents(files[i], location);
        EXPECT_EQ(ReadRequestFile(location), kOneSite);
    }
}

// The file's failure says what the file holds instead of a request.
TEST(RequestDocumentTest, AFileThatIsNoRequestIsToldByWhatItHolds) {
    testing_support::ScratchDirectory scratch;
    const FileLocation location(scratch.Join("FerrioRequest.xml"));
    const auto notText = [](const char* line) {
        return std::string("It is not text: line ") + line +
               " is not in UTF-8, nor in an encoding that a byte-order mark names.";
    };
    struct Case {
        const char* name;
        std::string bytes;
        std::string reason;
    };
    const Case cases[] = {
        {"bytes that are not UTF-8", std::string("\x89PNG\r\n\x1a\n\xb4\x00\xff", 11),
         notText("1")},
        {"a request edited in windows-1252",
         "<?xml version=\"1.0\"?>\r\n<FerrioRequest>\r\n\t<Sites>caf\xe9</Sites>\r\n",
         notText("3")},
        {"UTF-16 after its byte-order mark with a lone surrogate",
         std::string("\xFF\xFE<\x00\n\x00\x00\xD8", 8), notText("2")},
        {"a web page", "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"/></head></html>",
         "It is not a Ferrio request: its root element is not FerrioRequest."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFileContents(c.bytes, location);
        // Stays empty if nothing is thrown, so a file that is wrongly accepted fails the
        // comparison below.
        std::string message;
        try {
            ReadRequestFile(location);
        } catch (const FailureInContext& failure) {
            message = failure.GetMessageText();
        }
        EXPECT_EQ(message,
                  "The request file " + location.GetText() + " cannot be read: " + c.reason);
    }
}

TEST(RequestDocumentTest, RefusesDocumentsThatAreNotRequests) {
    const std::string good = Written(kOneSite);
    struct Case {
        const char* name;
        std::string text;
        // A function per row, because EXPECT_THROW needs its exception type at compile time;
        // lambdas without captures convert to this pointer. EXPECT_THROW also accepts classes
        // derived from the named one.
        void (*expectFailure)(const std::string&);
    };
    const auto formatError = [](const std::string& text) {
        EXPECT_THROW(ParseRequestText(text), FormatError);
    };
    const auto badRequest = [](const std::string& text) {
        EXPECT_THROW(ParseRequestText(text), BadFerrioRequestFile);
    };
    const auto notARequest = [](const std::string& text) {
        EXPECT_THROW(ParseRequestText(text), NotAFerrioRequest);
    };
    const auto noChild = [](const std::string& text) {
        EXPECT_THROW(ParseRequestText(text), NoSuchChildElement);
    };
    const auto notANumeral = [](const std::string& text) {
        EXPECT_THROW(ParseRequestText(text), NotANumeral);
    };
    // Both tags are renamed, so the document stays well-formed and only the letter case of the
    // root name can be the reason for refusal.
    std::string lowerRoot = good;
    lowerRoot.replace(lowerRoot.find("<FerrioRequest>"), 15, "<ferriorequest>");
    lowerRoot.replace(lowerRoot.find("</FerrioRequest>"), 16, "</ferriorequest>");
    // Cutting at the last line feed removes only the root's end tag, so the root alone is left
    // open. The "junk" row replaces the declaration line, which puts text before the root.
    // "<FerrioRequest/>" passes the early name check and is refused by the parse, whereas
    // "<Other/>" is told by its name before any parse. "<FerrioRequ" has no character that ends
    // the name, so no name is found and the parse decides. In the internal subset, the ">" inside
    // the brackets must not end the declaration, or "html" would not be found as the root.
    const Case cases[] = {
        {"not XML", "this is not a request", formatError},
        {"cut off inside a site", good.substr(0, good.find("</Site>")), formatError},
        {"cut off before the root's end", good.substr(0, good.rfind('\n')), formatError},
        {"a mismatched end tag", "<FerrioRequest><Sites></WebUISites></FerrioRequest>",
         formatError},
        {"two roots", good + "<FerrioRequest></FerrioRequest>", formatError},
        {"text after the root", good + "\nmore", formatError},
        {"text before the root", "junk" + good.substr(good.find('\n')), formatError},
        {"only a declaration", "<?xml version=\"1.0\"?>", formatError},
        {"a root named in other letter case", lowerRoot, notARequest},
        // Well-formed documents of other kinds, in XML that the reader's parser does not
        // take apart: the root tells them from a request.
        {"another root as an empty-element tag", "<Other/>", notARequest},
        {"another root holding an empty-element tag", "<Other><x/></Other>", notARequest},
        {"another root after a document type declaration with an internal subset",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE html [<!ENTITY a \"<x>\">]>\n<!-- a <comment> "
         "-->\n<html><body/></html>",
         notARequest},
        {"another root cut off", "<html><body>", notARequest},
        {"an empty-element request", "<FerrioRequest/>", formatError},
        {"a start tag cut off in its name", "<FerrioRequ", formatError},
        {"a document type declaration never closed", "<!DOCTYPE x [", formatError},
        {"no WebUISites", "<FerrioRequest><Sites></Sites></FerrioRequest>", noChild},
        {"a site without version",
         "<FerrioRequest><Sites><Site><URL>http://a/</URL></Site></Sites><WebUISites></WebUISites>"
         "</FerrioRequest>",
         badRequest},
        {"a WebUI site with a bad version",
         "<FerrioRequest><Sites></Sites><WebUISites><WebUISite><URL>http://a/</URL>"
         "<Version>x</Version></WebUISite></WebUISites></FerrioRequest>",
         notANumeral},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        row.expectFailure(row.text);
    }
}

}  // namespace
