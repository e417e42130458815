/*
 * Tests ReadMenduleDescription from the raw body to the split description, with include files
 * written to a scratch folder that serves as the site. Small helpers build marked messages, links
 * and include comments, and the fixture's Read passes a body on with that folder. The tests cover
 * the splitting, the character sets, nested includes with their limits, paths that try to leave
 * the site, and the time taken by link sections that never close.
 */
#include "model/descriptions/mendule_description.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "foundation/charset/process_encodings.h"
#include "foundation/files/file_io_error.h"
#include "model/descriptions/include_expansion.h"
#include "testing/scratch_directory.h"
#include "testing/thread_processor_time.h"

namespace {

std::string Marked(std::string_view message) {
    return "<!-- StartCVNMenduleMessage -->" + std::string(message) +
           "<!-- EndCVNMenduleMessage -->";
}

// The href stands between the end of the prelink and the start of the link text, where the search
// expects it. The p and a tags lie outside the marks, so they must not turn up in any of the four
// parts.
std::string Link(std::string_view before, std::string_view target, std::string_view text,
                 std::string_view after) {
    return "<p><!-- StartCVNMendulePrelink -->" + std::string(before) +
           "<!-- EndCVNMendulePrelink --><a href=\"" + std::string(target) +
           "\"><!-- StartCVNMenduleLink -->" + std::string(text) +
           "<!-- EndCVNMenduleLink --></a><!-- StartCVNMendulePostlink -->" + std::string(after) +
           "<!-- EndCVNMendulePostlink --></p>";
}

std::string Include(std::string_view path) {
    return "<!--#include file=\"" + std::string(path) + "\"-->";
}

// Holds copies of a link's four views, with the comparison that MenduleDescriptionLink does not
// declare, so that expected links can be written as plain tables.
struct LinkTexts {
    std::string before, target, text, after;
    friend bool operator==(const LinkTexts&, const LinkTexts&) = default;
};

std::vector<LinkTexts> TextsOf(const MenduleDescription& description) {
    std::vector<LinkTexts> texts;
    for (const MenduleDescriptionLink& link : description.Links) {
        texts.push_back({std::string(link.BeforeLink), std::string(link.Target),
                         std::string(link.LinkText), std::string(link.AfterLink)});
    }
    return texts;
}

class MenduleDescriptionTest : public ::testing::Test {
protected:
    // Bodies labelled us-ascii are decoded with the system encoding, so it has to be set before a
    // test reads one.
    void SetUp() override { SetProcessEncodings("UTF-8"); }

    // Binary mode keeps line ends and other bytes as given. The temporary stream is closed at the
    // end of the statement, so the file is complete before a test reads it. A folder in the name
    // must exist already, as the stream does not create it.
    void WriteSiteFile(const std::string& name, const std::string& bytes) {
        std::ofstream(site_.Join(name), std::ios::binary) << bytes;
    }

    std::unique_ptr<MenduleDescription> Read(std::string_view body,
                                             std::string_view charset = "utf-8") {
        return ReadMenduleDescription(body, IANANamedTextEncoding(charset), folder_);
    }

    // Must stay declared before folder_, whose initializer reads its path; members are initialized
    // in the order of declaration.
    testing_support::ScratchDirectory site_;
    FileLocation folder_{site_.Path().string()};
};

TEST_F(MenduleDescriptionTest, FindsMessageAndLinksInDocumentOrder) {
    struct Case {
        const char* name;
        std::string body;
        bool hasMessage;
        std::string message;
        std::vector<LinkTexts> links;
    };
    // The first case has a whole link but no message and must give null. In the case with a link
    // before the message both links are expected, because the search for links starts at the
    // beginning of the text and not at the message.
    const std::vector<Case> cases = {
        {"links without a message",
         Link("Click ", "cid:a", "here", ".") + "<p>text</p>",
         false,
         "",
         {}},
        {"message without links", "<html>" + Marked("Fix it") + "</html>", true, "Fix it", {}},
        {"message spanning lines",
         Marked("line one\r\nline two\n"),
         true,
         "line one\r\nline two\n",
         {}},
        {"two links, one before the message",
         Link("Click ", "cid:1", "here", " to fix.") + Marked("M") +
             Link("Or ", "http://x/y", "there", " to undo."),
         true,
         "M",
         {{"Click ", "cid:1", "here", " to fix."}, {"Or ", "http://x/y", "there", " to undo."}}},
        {"three links, targets kept for the reader to tell web links from actions",
         Marked("M") + Link("a", "http://one", "Link1", "b") +
             Link("c", "cid:Action1", "Link2", "d") + Link("e", "https://three", "Link3", "f"),
         true,
         "M",
         {{"a", "http://one", "Link1", "b"},
          {"c", "cid:Action1", "Link2", "d"},
          {"e", "https://three", "Link3", "f"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<MenduleDescription> description = Read(c.body);
        ASSERT_EQ(description != nullptr, c.hasMessage);
        if (!description) continue;
        // The marks stay in the text: with no includes and a UTF-8 body, it equals the input byte
        // for byte.
        EXPECT_EQ(description->Text.view(), c.body);
        EXPECT_EQ(description->Message, c.message);
        EXPECT_EQ(TextsOf(*description), c.links);
    }
}

// The us-ascii rows hold bytes above 127 that must come through unchanged, whichever case the
// label is written in. In windows-1252 the byte E9 is an accented e and 80 is the euro sign, which
// become two and three bytes in UTF-8.
TEST_F(MenduleDescriptionTest, ConvertsBodyFromItsCharacterSet) {
    struct Case {
        const char* charset;
        std::string bytes;
        std::string utf8;
    };
    // us-ascii bodies are read in the system code page, which is UTF-8 here.
    const std::vector<Case> cases = {
        {"us-ascii", "caf\xC3\xA9", "caf\xC3\xA9"},
        {"US-ASCII", "na\xC3\xAFve", "na\xC3\xAFve"},
        {"windows-1252", "caf\xE9 \x80", "caf\xC3\xA9 \xE2\x82\xAC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.charset);
        std::unique_ptr<MenduleDescription> description = Read(Marked(c.bytes), c.charset);
        ASSERT_NE(description, nullptr);
        EXPECT_EQ(description->Message, c.utf8);
    }
}

// The body names outer.html twice, the second time as "./outer.html". This is no loop, since the
// first use has left the chain by the time the second is read. The text then holds two marked
// messages, of which the first counts.
TEST_F(MenduleDescriptionTest, ExpandsNestedIncludesBeforeSearching) {
    WriteSiteFile("outer.html", "[" + Include("sub/inner.html") + "]");
    std::filesystem::create_directory(site_.Path() / "sub");
    WriteSiteFile("sub/inner.html", Marked("from inner"));
    const std::string body = "A" + Include("outer.html") + "B" + Include("./outer.html") + "C";

    std::unique_ptr<MenduleDescription> description = Read(body);
    ASSERT_NE(description, nullptr);
    const std::string inner = Marked("from inner");
    EXPECT_EQ(description->Text.view(), "A[" + inner + "]B[" + inner + "]C");
    EXPECT_EQ(description->Message, "from inner");
}

TEST_F(MenduleDescriptionTest, IncludeChainsStopAtLoopsAndDepth) {
    // chain<n>.html includes chain<n+1>.html up to the last, which holds the message.
    auto writeChain = [this](int length) {
        // A length of 16 writes chain0 to chain15, with the message in chain15, and 16 open files
        // are still allowed. A length of 17 overwrites chain15 with an include of chain16, which
        // is refused because 16 files are open by then. A length of 0 writes nothing.
        for (int i = 0; i < length; ++i) {
            const std::string next = "chain" + std::to_string(i + 1) + ".html";
            WriteSiteFile("chain" + std::to_string(i) + ".html",
                          i + 1 < length ? Include(next) : Marked("deep"));
        }
    };
    WriteSiteFile("self.html", "x" + Include("self.html"));
    WriteSiteFile("ping.html", Include("pong.html"));
    // Names ping.html by a detour, so the loop is recognized only if joining the path removes
    // "sub/..".
    WriteSiteFile("pong.html", Include("sub/../ping.html"));
    // fan<n>.html names fan<n+1>.html eight times: 8^6 reads if nothing stopped it.
    for (int i = 0; i < 6; ++i) {
        // The chain is seven files deep and repeats no file, and each file has at most 256 bytes,
        // so neither the depth, the loop check nor the size ends this expansion: the count of 1024
        // reads must.
        std::string fan;
        for (int copy = 0; copy < 8; ++copy)
            fan += Include("fan" + std::to_string(i + 1) + ".html");
        WriteSiteFile("fan" + std::to_string(i) + ".html", fan);
    }
    WriteSiteFile("fan6.html", "x");
    // A megabyte named 33 times comes to more than the 32 MB an expansion may reach.
    WriteSiteFile("megabyte.html", std::string(std::size_t{1} << 20, 'm'));
    // The 1188 bytes of heavy.html count as well, so the 32nd copy already goes over the limit,
    // after far fewer than 1024 reads.
    std::string heavy;
    for (int copy = 0; copy < 33; ++copy) heavy += Include("megabyte.html");
    WriteSiteFile("heavy.html", heavy);

    struct Case {
        const char* name;
        int chainLength;
        std::string body;
        void (*expect)(const std::function<void()>&);
        // Loops and deep chains are refused at once; the bounded expansions may first
        // read up to their bound. Counted in the reading thread's processor time, which a
        // loaded machine does not lengthen.
        std::chrono::seconds within = std::chrono::seconds(1);
    };
    // EXPECT_THROW needs its exception type at compile time, hence one lambda for each outcome.
    // They capture nothing, which lets them convert to the plain function pointer in Case.
    auto throwsLoop = [](const std::function<void()>& read) {
        EXPECT_THROW(read(), IncludeLoopError);
    };
    auto throwsDepth = [](const std::function<void()>& read) {
        EXPECT_THROW(read(), IncludeTooDeepError);
    };
    auto reads = [](const std::function<void()>& read) { EXPECT_NO_THROW(read()); };
    auto throwsMissing = [](const std::function<void()>& read) {
        EXPECT_THROW(read(), FileNotFoundError);
    };
    auto throwsTooLarge = [](const std::function<void()>& read) {
        EXPECT_THROW(read(), IncludesTooLargeError);
    };
    const std::vector<Case> cases = {
        {"file including itself", 0, Include("self.html"), throwsLoop},
        {"two files including each other", 0, Include("ping.html"), throwsLoop},
        {"sixteen levels", 16, Include("chain0.html"), reads},
        {"seventeen levels", 17, Include("chain0.html"), throwsDepth},
        {"missing file", 0, Include("absent.html"), throwsMissing},
        {"fan-out of includes", 0, Include("fan0.html"), throwsTooLarge, std::chrono::seconds(10)},
        {"includes beyond the size bound", 0, Include("heavy.html"), throwsTooLarge,
         std::chrono::seconds(10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rewrites the chain files for each case, so the order of the cases does not matter to the
        // two chain tests.
        writeChain(c.chainLength);
        const auto started = testing_support::ThreadProcessorTime();
        c.expect([&] { (void)Read(c.body); });
        EXPECT_LT(testing_support::ThreadProcessorTime() - started, c.within);
    }
}

// The path climbs above the site folder, yet must end at etc/passwd within it. The marked message
// "inside" shows that the site's own file was read.
TEST_F(MenduleDescriptionTest, IncludePathsStayInsideTheSite) {
    std::filesystem::create_directory(site_.Path() / "etc");
    WriteSiteFile("etc/passwd", Marked("inside"));
    std::unique_ptr<MenduleDescription> description = Read(Include("../../etc/passwd"));
    ASSERT_NE(description, nullptr);
    EXPECT_EQ(description->Message, "inside");
}

// Unclosed link sections once sent the link expression's backtracking past its bound, and
// the body was kept unsplit; as the expression means, they hold no link.
TEST_F(MenduleDescriptionTest, UnclosedLinkSectionsLeaveTheMessageWithoutLinks) {
    // Each round has a prelink and an href but no link or postlink marks, so no starting point can
    // lead to a match. The body comes to about 710 KB.
    std::string body = Marked("M");
    for (int i = 0; i < 10000; ++i) {
        body += "<!-- StartCVNMendulePrelink -->x<!-- EndCVNMendulePrelink --> href=\"a\" ";
    }
    const auto started = testing_support::ThreadProcessorTime();
    std::unique_ptr<MenduleDescription> description = Read(body);
    // The limit covers the whole reading: the search for includes, the conversion and both
    // searches for marks.
    EXPECT_LT(testing_support::ThreadProcessorTime() - started, std::chrono::seconds(1));
    ASSERT_NE(description, nullptr);
    EXPECT_EQ(description->Message, "M");
    EXPECT_TRUE(description->Links.empty());
}

}  // namespace
