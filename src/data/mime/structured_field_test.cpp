/*
 * Checks the scanner by writing its tokens into one string per value. TokenRecorder gives each
 * token kind its own labelled recorder on a shared log, so both kind and order are compared.
 * TokensOf feeds a value through a fresh recorder and maker, and the main table is run for each
 * size in kChunkSizes, which puts cuts inside tokens and escapes.
 */
#include "data/mime/structured_field.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/mime_recorders.h"

using testing_support::ByteRecorder;
using testing_support::EventLog;
using testing_support::FeedInChunks;
using testing_support::kChunkSizes;

namespace {

// Records tokens as A{...}, Q{...}, D{...}, C{...} and specials as <x>.
class TokenRecorder : public StructuredFieldReceiver {
public:
    explicit TokenRecorder(std::string extraSpecials = "") {
        // Going through unsigned char keeps bytes above 127 from turning into negative values.
        for (unsigned char c : extraSpecials) extraSpecials_.AddRange(c, c);
    }
    void Start() override { log_.Event("^"); }
    void ReceiveSpecial(char special) override { log_.Event(std::string("<") + special + ">"); }
    DataReceiver& StartAtom() override { return atom_; }
    // Overridden because the base class would send quoted strings to the atom receiver, and the
    // two could not be told apart in the log.
    DataReceiver& StartQuotedString() override { return quoted_; }
    DataReceiver& StartDomainLiteral() override { return literal_; }
    DataReceiver& StartComment() override { return comment_; }
    void Finish() override { log_.Event("$"); }
    std::string Take() { return log_.Take(); }

private:
    EventLog log_;
    ByteRecorder atom_{log_, "A"};
    ByteRecorder quoted_{log_, "Q"};
    ByteRecorder literal_{log_, "D"};
    ByteRecorder comment_{log_, "C"};
};

std::string TokensOf(std::string_view value, std::size_t chunk, std::string extras = "") {
    TokenRecorder recorder(std::move(extras));
    StructuredFieldMaker maker(recorder);
    FeedInChunks(maker, value, chunk);
    return recorder.Take();
}

}  // namespace

TEST(StructuredFieldMakerTest, ReportsTokensAndSpecials) {
    struct Case {
        std::string value;
        std::string extras;
        std::string tokens;
    };
    // "text/plain" appears twice: '/' is an ordinary atom byte until it is listed as an extra, and
    // then it splits the atom. The unterminated values still get their closing brace, because
    // Finish closes the open token.
    const Case cases[] = {
        {"", "", "^$"},
        {"text/plain", "", "^A{T(text/plain)}$"},
        {"text/plain", "/", "^A{T(text)}</>A{T(plain)}$"},
        {" a ,\tb;c ", "", "^A{T(a)}<,>A{T(b)}<;>A{T(c)}$"},
        {"x=\"a \\\"q\\\" b\"", "=", "^A{T(x)}<=>Q{T(a \"q\" b)}$"},
        {"(nested (comment) \\) here) atom", "", "^C{T(nested (comment) ) here)}A{T(atom)}$"},
        {"[1.2\\]3] @", "", "^D{T(1.2]3)}<@>$"},
        {"a.b:c<d>e@f\\g]h)", "",
         "^A{T(a)}<.>A{T(b)}<:>A{T(c)}<<>A{T(d)}<>>A{T(e)}<@>A{T(f)}<\\>"
         "A{T(g)}<]>A{T(h)}<)>$"},
        {"caf\xc3\xa9!#$%&'*+-/=?^_`{|}~\x7f", "", "^A{T(caf\xc3\xa9!#$%&'*+-/=?^_`{|}~\x7f)}$"},
        {"\"unterminated", "", "^Q{T(unterminated)}$"},
        {"(unterminated (deep", "", "^C{T(unterminated (deep)}$"},
    };
    for (const Case& c : cases) {
        for (std::size_t chunk : kChunkSizes) {
            SCOPED_TRACE(c.value + " in chunks of " + std::to_string(chunk));
            EXPECT_EQ(TokensOf(c.value, chunk, c.extras), c.tokens);
        }
    }
}

TEST(StructuredFieldMakerTest, ControlBytesBetweenTokensAreInvalid) {
    // The explicit length 3 keeps the NUL and the "b" after it, where a plain literal would stop
    // at the NUL. In "a\nb" the line feed first ends the atom and is then rejected between tokens.
    for (std::string value : {std::string("a\0b", 3), std::string("a\nb"), std::string("\x1f")}) {
        SCOPED_TRACE(testing::PrintToString(value));
        EXPECT_THROW(TokensOf(value, 1), InvalidMIMEData);
    }
    // Inside quoted strings and comments they are content.
    EXPECT_EQ(TokensOf("\"a\nb\"", 1), "^Q{T(a\nb)}$");
}

// Feeds every token kind to the base defaults; the test passes if nothing throws, as there is no
// output to compare.
TEST(StructuredFieldMakerTest, BaseReceiverDropsEverything) {
    StructuredFieldReceiver base;
    StructuredFieldMaker maker(base);
    FeedInChunks(maker, "a (b) \"c\" [d] ;", 1);
}
