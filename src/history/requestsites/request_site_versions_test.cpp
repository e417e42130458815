/*
 * Checks the site version map against its XML form in both directions. Reading goes from text
 * through ParseXMLTree into ReadSiteVersionElements. Writing goes from a map through an XMLWriter
 * into a string, which is then read again and compared with the map it came from. The refusal
 * tests expect a particular exception type for each kind of bad entry, and the last test ties the
 * two directions together at the highest version numbers.
 */
#include "history/requestsites/request_site_versions.h"

#include <gtest/gtest.h>

#include <string>

#include "data/pipeline/data_appenders.h"
#include "data/xml/simple_xml_parser.h"
#include "foundation/text/numerals.h"

namespace {

// Exceptions of the parser and of the reader pass through to the caller; the refusal tests below
// depend on that.
SiteVersionMap ReadSites(const std::string& containerXML) {
    SiteVersionMap map;
    ReadSiteVersionElements(ParseXMLTree(containerXML), map);
    return map;
}

// The container "Sites" of "Site" entries as a document of its own.
std::string WriteSites(const SiteVersionMap& map) {
    // The string is declared first because the receiver and the writer built on it fill it, and
    // the writer is finished before the text is returned.
    std::string text;
    StringReceiver output(text);
    XMLWriter writer(&output, 0);
    writer.WriteDeclaration(DeclaredEncoding::UTF8);
    WriteSiteVersionElements(writer, "Sites", "Site", map);
    writer.Finish(FinalLineBreak::Omitted);
    return text;
}

// The inner text goes in as raw markup, so a case can leave out, repeat or empty a child element.
std::string Entry(const std::string& inner) { return "<Site>" + inner + "</Site>"; }

TEST(RequestSiteVersionsTest, ReadsEntriesWhateverTheirName) {
    struct Case {
        const char* name;
        std::string xml;
        SiteVersionMap expected;
    };
    // In the last case %41 is the escaped form of "A", so both entries name one URL. The expected
    // map keeps the spelling of the first entry with the version of the second.
    const Case cases[] = {
        {"an empty container", "<Sites></Sites>", {}},
        {"entries of any name",
         "<Sites><Site><URL>http://a/</URL><Version>1</Version></Site>"
         "<Other><Version>2</Version><URL>http://b/</URL><Extra>x</Extra></Other></Sites>",
         {{"http://a/", 1}, {"http://b/", 2}}},
        {"the second URL child counts",
         "<Sites>" + Entry("<URL>http://a/</URL><URL>http://b/</URL><Version>0</Version>") +
             "</Sites>",
         {{"http://b/", 0}}},
        {"equal URLs are one entry with the later version",
         "<Sites>" + Entry("<URL>http://host/a%41</URL><Version>1</Version>") +
             Entry("<URL>http://host/aA</URL><Version>4294967294</Version>") + "</Sites>",
         {{"http://host/a%41", 4294967294u}}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ReadSites(row.xml), row.expected);
    }
}

TEST(RequestSiteVersionsTest, RefusesEntriesWithoutURLOrVersion) {
    struct Case {
        const char* name;
        std::string entry;
        // EXPECT_THROW needs its exception type at compile time, so a row carries a function for
        // its type. The lambdas below capture nothing and therefore convert to this plain pointer.
        void (*expectFailure)(const std::string&);
    };
    const auto bad = [](const std::string& xml) {
        EXPECT_THROW(ReadSites(xml), BadFerrioRequestFile);
    };
    const auto notANumeral = [](const std::string& xml) {
        EXPECT_THROW(ReadSites(xml), NotANumeral);
    };
    const auto tooLarge = [](const std::string& xml) {
        EXPECT_THROW(ReadSites(xml), NumeralTooLarge);
    };
    // The two large numbers fail differently. 4294967295 is the largest 32-bit value and parses,
    // but stands for "no version", so the entry is refused; 4294967296 is one more and already
    // fails as a numeral.
    const Case cases[] = {
        {"no version", Entry("<URL>http://a/</URL>"), bad},
        {"the no-version value", Entry("<URL>http://a/</URL><Version>4294967295</Version>"), bad},
        {"no URL", Entry("<Version>1</Version>"), bad},
        {"an empty URL", Entry("<URL></URL><Version>1</Version>"), bad},
        {"a version with a letter", Entry("<URL>http://a/</URL><Version>1a</Version>"),
         notANumeral},
        {"a version beyond 32 bits", Entry("<URL>http://a/</URL><Version>4294967296</Version>"),
         tooLarge},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        row.expectFailure("<Sites>" + row.entry + "</Sites>");
    }
}

TEST(RequestSiteVersionsTest, WrittenVersionsReadBackUnchanged) {
    SiteVersionMap written;
    for (std::uint32_t version : {0u, 1u, 10u, 65536u, 4294967294u}) {
        written["http://content.example/site" + std::to_string(version)] = version;
    }
    // The characters & and < cannot stand as they are in XML text, so this URL comes back
    // unchanged only if writing escapes them and reading undoes it.
    written["http://content.example/?a=1&b=<2>"] = 3;
    EXPECT_EQ(ReadSites(WriteSites(written)), written);
}

// 4294967295 reads as an entry without a version, which refuses the whole request; it
// is therefore never written.
TEST(RequestSiteVersionsTest, VersionsAtTheEdgesReadBackOrAreNotWritten) {
    struct Case {
        std::uint32_t version;
        bool writable;
    };
    const Case cases[] = {{0u, true}, {4294967294u, true}, {4294967295u, false}};
    for (const Case& row : cases) {
        SCOPED_TRACE(row.version);
        // The first entry is writable by itself. When the second is refused, the empty text shows
        // that the good one was not written ahead of it.
        const SiteVersionMap written = {{"http://content.example/a", 7},
                                        {"http://content.example/b", row.version}};
        if (row.writable) {
            EXPECT_EQ(ReadSites(WriteSites(written)), written);
        } else {
            // The writer is set up by hand because WriteSites puts a declaration out first, and
            // the text could then not be compared with an empty string.
            std::string text;
            StringReceiver output(text);
            XMLWriter writer(&output, 0);
            EXPECT_THROW(WriteSiteVersionElements(writer, "Sites", "Site", written),
                         SiteVersionNotWritable);
            EXPECT_EQ(text, "") << "nothing of the container is written";
        }
    }
}

}  // namespace
