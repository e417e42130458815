/*
 * Tests the reading of analysis templates from text built by small helpers. The first test feeds
 * each template in several chunk sizes through the same chain of makers that ReadAnalysisTemplate
 * sets up, and compares the whole list of properties. The others call ReadAnalysisTemplate itself,
 * to show that it appends to a list already in use and that a bad value stops the reading but
 * keeps what was read before.
 */
#include "model/analysis/analysis_template_receiver.h"

#include <gtest/gtest.h>

#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "data/mime/line_maker.h"
#include "foundation/grammar/grammar_parser.h"
#include "foundation/text/numerals.h"
#include "testing/chunked_feed.h"

namespace {

// Intervals count microseconds: 3,600 seconds times 1,000,000.
constexpr TimeInterval kHour = 3'600'000'000;

// The headers must end with their own line break; the one added after them makes the blank line
// that starts the body. The break after the body belongs to the next delimiter, so it is not body
// text.
std::string Part(const std::string& headers, const std::string& body) {
    return "--b1\n" + headers + "\n" + body + "\n";
}

// The outer subject, the preamble and the epilogue are there to be ignored: none of them may show
// up in a property.
std::string Template(const std::string& parts) {
    return "Content-Type: multipart/related; boundary=\"b1\"\nSubject: analysis\n\n"
           "preamble\n" +
           parts + "--b1--\nepilogue\n";
}

const std::string kPropertyType = "Content-Type: application/x-corvane-itclient-property\n";

// Three parts, the second without a property ID and the third with a plain body.
const std::string kThreeParts =
    Template(Part(kPropertyType +
                      "Subject: First\nX-Property-ID: 1\nX-Relevance-Evaluation-Period: 01:00:00\n"
                      "X-Keep-Statistics: TRUE\n",
                  "names of regapps\nwhose (it > 2)") +
             Part(kPropertyType + "Subject: No id\n", "ignored") +
             Part("Content-Type: text/plain\nSubject: Plain\nx-property-id: 4294967295\n"
                  "X-Keep-Statistics: yes\n",
                  "plain body"));

// The first part's two body lines are joined by a blank. The second part has no ID and is missing
// here. In the third, 4294967295 turns into -1, the plain body leaves the relevance empty, and
// "yes" is not "true".
const std::vector<AnalysisProperty> kThreePartsRead = {
    {1, "First", "names of regapps whose (it > 2)", kHour, true},
    {-1, "Plain", "", std::nullopt, false},
};

// Expects bare LF breaks; a text that already has CR LF would get a second CR.
std::string WithCRLF(const std::string& text) {
    return std::regex_replace(text, std::regex("\n"), "\r\n");
}

// Reads the template fed in chunks of the given size.
std::vector<AnalysisProperty> ReadInChunks(const std::string& text, std::size_t chunkSize) {
    std::vector<AnalysisProperty> properties;
    AnalysisTemplateReceiver receiver(properties);
    MessageMaker message(static_cast<MessageReceiver&>(receiver));
    LineMaker lines(message);
    testing_support::FeedInChunks(lines, text, chunkSize);
    return properties;
}

struct ReadCase {
    const char* name;
    std::string text;
    std::vector<AnalysisProperty> properties;
};

}  // namespace

// Stands outside the unnamed namespace because GoogleTest finds it by argument-dependent lookup,
// in the namespace of AnalysisProperty.
void PrintTo(const AnalysisProperty& property, std::ostream* out) {
    *out << "{" << property.ID << ", \"" << property.Name << "\", \"" << property.Relevance
         << "\", ";
    if (property.EvaluationPeriod) {
        *out << *property.EvaluationPeriod;
    } else {
        *out << "no period";
    }
    *out << ", " << property.KeepStatistics << "}";
}

TEST(AnalysisTemplateReceiverTest, PropertyPartsReadInOrderWhateverTheChunks) {
    // Besides the full template, the rows cover "truer", which must not pass for "true", and outer
    // messages that are not multipart/related, which give nothing. In the nested row, the inner
    // part with ID 6 must not appear, while the part after it must still be read.
    const ReadCase cases[] = {
        {"three parts", kThreeParts, kThreePartsRead},
        {"three parts, CR LF breaks", WithCRLF(kThreeParts), kThreePartsRead},
        {"keep-statistics other than true, one-line body",
         Template(Part(kPropertyType + "x-property-id: 7\nx-keep-statistics: truer\n", "true")),
         {{7, "", "true", std::nullopt, false}}},
        {"body not multipart/related",
         "Content-Type: multipart/mixed; boundary=\"b1\"\n\n" +
             Part(kPropertyType + "x-property-id: 7\n", "true") + "--b1--\n",
         {}},
        {"no content type", Part(kPropertyType + "x-property-id: 7\n", "true"), {}},
        {"a multipart part is not split again",
         Template(Part("Content-Type: multipart/related; boundary=\"b2\"\nx-property-id: 5\n",
                       "--b2\n" + kPropertyType + "x-property-id: 6\n\ninner\n--b2--") +
                  Part(kPropertyType + "x-property-id: 8\n", "after")),
         {{5, "", "", std::nullopt, false}, {8, "", "after", std::nullopt, false}}},
    };
    for (const ReadCase& c : cases) {
        // Small chunks cut through header names, delimiters and CR LF pairs, and the result must
        // not depend on where the cuts fall.
        for (const std::size_t chunkSize : testing_support::kChunkSizes) {
            SCOPED_TRACE(std::string(c.name) + ", chunk " + std::to_string(chunkSize));
            EXPECT_EQ(ReadInChunks(c.text, chunkSize), c.properties);
        }
    }
}

TEST(AnalysisTemplateReceiverTest, WholeTextReadAppendsToTheList) {
    // The entry with ID 99 would be lost if the reading cleared or replaced the list.
    std::vector<AnalysisProperty> properties = {{99, "kept", "", std::nullopt, false}};
    ReadAnalysisTemplate(kThreeParts, properties);
    ASSERT_EQ(properties.size(), 3u);
    EXPECT_EQ(properties[0].ID, 99);
    EXPECT_EQ(properties[1], kThreePartsRead[0]);
    EXPECT_EQ(properties[2], kThreePartsRead[1]);
}

TEST(AnalysisTemplateReceiverTest, BadValuesEndTheReadingAndKeepEarlierProperties) {
    // Checks on the way out that just the first property is in the list, then rethrows so that
    // EXPECT_THROW can see the type. If nothing is thrown, the lambda returns and EXPECT_THROW
    // fails.
    auto read = [](const std::string& text) {
        std::vector<AnalysisProperty> properties;
        try {
            ReadAnalysisTemplate(text, properties);
        } catch (...) {
            EXPECT_EQ(properties.size(), 1u);
            throw;
        }
    };
    const std::string first = Part(kPropertyType + "x-property-id: 1\n", "good");
    // A good part after the bad one: were it still read, the list would hold more than one
    // property.
    const std::string tail = Part(kPropertyType + "x-property-id: 3\n", "never read");
    EXPECT_THROW(read(Template(first + Part("x-property-id: 2x\n", "") + tail)), NotANumeral);
    // A sign is refused, although an unsigned ID above 2147483647 can end up negative.
    EXPECT_THROW(read(Template(first + Part("x-property-id: -2\n", "") + tail)), NotANumeral);
    // This is 2 to the power 32, one more than the largest ID accepted.
    EXPECT_THROW(read(Template(first + Part("x-property-id: 4294967296\n", "") + tail)),
                 NumeralTooLarge);
    // The ID is good here, but the interval is parsed before the property is appended, so part 2
    // adds nothing.
    EXPECT_THROW(
        read(Template(first + Part("x-property-id: 2\nx-relevance-evaluation-period: soon\n", "") +
                      tail)),
        ParsingFailure);
}
