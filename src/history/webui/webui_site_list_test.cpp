/*
 * Checks the WebUI site list from two sides: lines handed straight to ParseLine, and whole files
 * written to a scratch directory and read back through ReadWebUISiteList. The line tests cover the
 * sorting of sites into sections and the BadFlag a malformed line raises. The file tests cover
 * line breaks, a very long line and bytes that are not well-formed in the encoding read. Results
 * are compared as vectors in map order, so an expected list follows the order of the URLs and not
 * that of the lines.
 */
#include "history/webui/webui_site_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/charset/process_encodings.h"
#include "history/sitelist/site_list_errors.h"
#include "testing/file_bytes.h"
#include "testing/log_capture.h"
#include "testing/scratch_directory.h"

namespace {

using Sites = std::vector<std::pair<std::string, std::string>>;

Sites Listed(const WebUISiteNames& names) { return Sites(names.begin(), names.end()); }

TEST(WebUISiteListTest, SortsSitesIntoTheCommonSectionAndTheNamedOnes) {
    WebUISiteList list(WebUIVerbose::Off);
    // The input packs many cases together: a comment, an empty line, blanks around a name and a
    // URL, the common section in two spellings and a site with nothing after its '='. Old stands
    // under the first [Patch], so its absence below shows that the second [Patch] dropped it.
    for (const std::string_view line :
         {"; the vendor's WebUI sites", "", "[COMMON]", " Inventory =  http://h/inv ", "[Patch]",
          "Old=http://h/old", "[Common]", "Audit=http://h/audit", "Inventory again=http://h/in%76",
          "[Patch]", "Patch Sites=http://h/patch", "[Extra]", "Blank="}) {
        list.ParseLine(line);
    }
    EXPECT_EQ(Listed(list.CommonSites()),
              (Sites{{"http://h/audit", "Audit"}, {"http://h/in%76", "Inventory again"}}))
        << "an equal URL replaces the earlier line's site, key and name";
    // Two, because the common sites are kept outside Sections() and both [Patch] headers share one
    // entry.
    ASSERT_EQ(list.Sections().size(), 2u);
    EXPECT_EQ(Listed(list.Sections().at("Patch")), (Sites{{"http://h/patch", "Patch Sites"}}))
        << "a repeated section starts over";
    EXPECT_EQ(Listed(list.Sections().at("Extra")), (Sites{{"", "Blank"}}))
        << "empty pieces are kept";
    // Extra came last in the input, yet it is first here because 'E' sorts before 'P'.
    EXPECT_EQ(list.Sections().begin()->first, "Extra") << "sections in byte order";
}

TEST(WebUISiteListTest, MalformedLinesRaiseBadFlagAfterTheLinesBeforeThem) {
    // The last of a row's lines is the malformed one, and those before it must be accepted. The
    // text of the exception and that of the log are separate fields because the first row words
    // them differently.
    struct Case {
        const char* name;
        std::vector<std::string_view> lines;
        std::string message;
        std::string critical;
    };
    // A URL with a query such as ?x=1 is refused because its '=' is the second one on the line. In
    // the last row the byte E9 would open a three-byte UTF-8 sequence that never continues, so
    // both texts show U+FFFD (EF BF BD) in its place.
    const std::vector<Case> cases = {
        {"site line before any section",
         {"; comment", "Site=http://h/a"},
         "WebUI site list file contains line without section header: Site=http://h/a",
         "WebUI site list file contains line<<Site=http://h/a>> without section."},
        {"header without its bracket",
         {"[common]", "A=http://h/a", "[Patch"},
         "WebUI site list file contains incomplete section header: [Patch",
         "WebUI site list file contains incomplete section header: [Patch"},
        {"URL holding a second '='",
         {"[common]", "A=http://h/a", "Q=http://h/q?x=1"},
         "WebUI site list file contains line of incorrect format: Q=http://h/q?x=1",
         "WebUI site list file contains line of incorrect format: Q=http://h/q?x=1"},
        {"site line without '='",
         {"[common]", "A=http://h/a", "http://h/b"},
         "WebUI site list file contains line of incorrect format: http://h/b",
         "WebUI site list file contains line of incorrect format: http://h/b"},
        {"site line without '=' in windows-1252",
         {"[common]", "A=http://h/a", "caf\xe9"},
         "WebUI site list file contains line of incorrect format: caf\xef\xbf\xbd",
         "WebUI site list file contains line of incorrect format: caf\xef\xbf\xbd"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Made anew for each row, so that the lines captured are those of this row alone.
        testing_support::LogCapture critical({"critical"});
        WebUISiteList list(WebUIVerbose::Off);
        // These lines are fed outside the try, so a BadFlag from one of them fails the test
        // instead of passing for the expected one.
        for (std::size_t i = 0; i + 1 < row.lines.size(); ++i) list.ParseLine(row.lines[i]);
        try {
            list.ParseLine(row.lines.back());
            // Reached when ParseLine returns normally. ADD_FAILURE does not leave the test, so the
            // log and the kept sites are still checked.
            ADD_FAILURE() << "no BadFlag";
        } catch (const BadFlag& error) {
            EXPECT_EQ(error.GetMessageText(), row.message);
        }
        // Exactly one line is expected, so the accepted lines before it must not have written to
        // the channel.
        EXPECT_EQ(critical.Lines(), std::vector<std::string>{"critical: " + row.critical});
        const std::size_t kept = row.lines.size() > 2 ? 1 : 0;
        EXPECT_EQ(list.CommonSites().size(), kept) << "earlier lines stay applied";
    }
}

TEST(WebUISiteListTest, ReadsEveryLineOfTheFileWhateverItsBreaks) {
    const std::string longName(10000, 'n');
    // The same list twice: once with CR LF and a break at the end, once with LF, an empty line and
    // no final break, where the long site shows that an unterminated line is applied too.
    const std::vector<std::string> files = {
        "[common]\r\nA=http://h/a\r\n[Patch]\r\n" + longName + "=http://h/long\r\n",
        "[common]\nA=http://h/a\n\n[Patch]\n" + longName + "=http://h/long",
    };
    for (const std::string& bytes : files) {
        // Twelve bytes reach past the first line break, enough to tell the files apart, and keep
        // the 10000-character name out of the trace.
        SCOPED_TRACE(bytes.substr(0, 12));
        testing_support::ScratchDirectory scratch;
        testing_support::WriteBytes(scratch.Join("webui-urls.inf"), bytes);
        const WebUISiteList list =
            ReadWebUISiteList(FileLocation(scratch.Join("webui-urls.inf")), WebUIVerbose::On);
        EXPECT_EQ(Listed(list.CommonSites()), (Sites{{"http://h/a", "A"}}));
        // An ASSERT, because at("Patch") below would throw std::out_of_range if the section were
        // absent.
        ASSERT_EQ(list.Sections().count("Patch"), 1u);
        EXPECT_EQ(Listed(list.Sections().at("Patch")), (Sites{{"http://h/long", longName}}))
            << "a line longer than the reading buffer stays one line";
    }
}

// A list saved in another code page must not stop the first site list.
TEST(WebUISiteListTest, BytesThatAreNotUTF8ReadAsTheSiteListWritesThem) {
    // U+FFFD in UTF-8. The bytes E2 82 in the input below become one of these and not two, since
    // together they begin a single unfinished sequence.
    const std::string replacement = "\xef\xbf\xbd";
    // The list is read in the system code page, UTF-8 once the program has started.
    struct StartedProgramEncodings {
        // Paired with the destructor, so that the encoding is set back even when an ASSERT returns
        // early or an exception leaves the test. The object must exist before the first file is
        // read.
        StartedProgramEncodings() { SetProcessEncodings("UTF-8"); }
        ~StartedProgramEncodings() { SetProcessEncodings("US-ASCII"); }
    } const encodings;
    testing_support::ScratchDirectory scratch;
    testing_support::WriteBytes(scratch.Join("webui-urls.inf"),
                                "[common]\r\nCaf\xe9=http://h/a\r\nCaf\xc3=http://h/b\r\n"
                                "x\xe2\x82y=http://h/c\r\nSound caf\xc3\xa9=http://h/caf\xe9\r\n"
                                "[Patch\xe9]\r\nP=http://h/p\r\n");
    const WebUISiteList list =
        ReadWebUISiteList(FileLocation(scratch.Join("webui-urls.inf")), WebUIVerbose::On);
    // Two sites end up with the same name and still stay apart, because the URL is the key. In the
    // fourth, C3 A9 is well-formed and stays in the name, while the lone E9 in the URL becomes
    // %e9.
    EXPECT_EQ(Listed(list.CommonSites()), (Sites{{"http://h/a", "Caf" + replacement},
                                                 {"http://h/b", "Caf" + replacement},
                                                 {"http://h/c", "x" + replacement + "y"},
                                                 {"http://h/caf%e9", "Sound caf\xc3\xa9"}}))
        << "a URL keeps naming its resource";
    ASSERT_EQ(list.Sections().size(), 1u);
    EXPECT_EQ(list.Sections().begin()->first, "Patch" + replacement);

    // A list in UTF-16 that is not well-formed reads the same way; a unit cut at its end
    // is a line of U+FFFD, which is refused in words as any line of no site.
    const std::string utf16 = "\xff\xfe" + testing_support::LittleEndianUTF16(
                                               u"; c\xd800\r\n[common]\r\nA\xdc00=http://h/a\r\n");
    // FF FE is the little-endian UTF-16 mark, which overrides the system code page. D800 is a high
    // surrogate without its low half and sits in a comment line; DC00 is a low one without its
    // high half and sits in a site's name.
    testing_support::WriteBytes(scratch.Join("webui-urls.inf"), utf16);
    const WebUISiteList wide =
        ReadWebUISiteList(FileLocation(scratch.Join("webui-urls.inf")), WebUIVerbose::Off);
    EXPECT_EQ(Listed(wide.CommonSites()), (Sites{{"http://h/a", "A" + replacement}}));
    // The text before the N ends with a line break, so this single byte, half of a UTF-16 unit,
    // starts a last line of its own. It falls within [common] and is therefore refused for its
    // form, not for lacking a section.
    testing_support::WriteBytes(scratch.Join("webui-urls.inf"), utf16 + "N");
    try {
        (void)ReadWebUISiteList(FileLocation(scratch.Join("webui-urls.inf")), WebUIVerbose::Off);
        ADD_FAILURE() << "no BadFlag";
    } catch (const BadFlag& error) {
        EXPECT_EQ(error.GetMessageText(),
                  "WebUI site list file contains line of incorrect format: " + replacement);
    }
}

}  // namespace
