/*
 * Checks binding and expansion through a table of cases, then the appended form, repeated names
 * and escaping. RunCase turns each exception type of the engine into an Outcome, so one loop can
 * compare failures and results alike. Cases with a null text use one string for both passes, while
 * the others show what an override may do with the names its key binds.
 */
#include "foundation/templates/message_template.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

enum class Outcome { Text, BadFormat, Improper, Undefined, TooMany, TooFew };

struct Case {
    const char* key;
    const char* text;  // null: the key itself
    std::vector<std::string_view> values;
    Outcome outcome;
    std::string expected;
};

Outcome RunCase(const Case& c, std::string& output) {
    try {
        FormatTextRecord format(c.key, c.text ? c.text : c.key);
        // Assigned only when FormatText returns, so output stays empty on the throwing paths, as
        // the table expects.
        output = std::string(FormatText(format, c.values).view());
        return Outcome::Text;
    } catch (const BadFormatStringError&) {
        return Outcome::BadFormat;
    } catch (const ImproperFormatVariableName&) {
        return Outcome::Improper;
    } catch (const UndefinedFormatVariable&) {
        return Outcome::Undefined;
    } catch (const TooManyFormatArguments&) {
        return Outcome::TooMany;
    } catch (const TooFewFormatArguments&) {
        return Outcome::TooFew;
    }
}

}  // namespace

TEST(MessageTemplateTest, BindsByTheKeyAndExpandsTheText) {
    // Values follow the occurrences and not the names, so {y}{x} with p, q prints pq. For the key
    // {x} and {x}, pairs are sorted by name and value and the lookup takes the first, so t, s
    // prints s twice. {{b} binds because the first byte of a name is unchecked, while {a{b} fails
    // on its second brace.
    const Case cases[] = {
        {"a{x}b", nullptr, {"1"}, Outcome::Text, "a1b"},
        {"{x}{y}", nullptr, {"p", "q"}, Outcome::Text, "pq"},
        {"{y}{x}", nullptr, {"p", "q"}, Outcome::Text, "pq"},
        {"{x} and {x}", nullptr, {"s", "s"}, Outcome::Text, "s and s"},
        {"{x} and {x}", nullptr, {"t", "s"}, Outcome::Text, "s and s"},
        {"100%{_obrace}x{_cbrace}", nullptr, {}, Outcome::Text, "100%{x}"},
        {"{_crlf}", nullptr, {}, Outcome::Text, "\r\n"},
        {"{_cr}|{_lf}|{_tab}", nullptr, {}, Outcome::Text, "\r|\n|\t"},
        {"x}", nullptr, {}, Outcome::Text, "x}"},
        {"{-b}", nullptr, {"v"}, Outcome::Text, "v"},
        {"{{b}", nullptr, {"v"}, Outcome::Text, "v"},
        {"{a{b}", nullptr, {"v"}, Outcome::Improper, ""},
        {"", nullptr, {}, Outcome::Text, ""},
        {"{x}", nullptr, {"\xc3\xa9{y}"}, Outcome::Text, "\xc3\xa9{y}"},
        {"{x", nullptr, {}, Outcome::BadFormat, ""},
        {"{}", nullptr, {}, Outcome::Improper, ""},
        {"{a-b}", nullptr, {"v"}, Outcome::Improper, ""},
        {"{_bad}", nullptr, {}, Outcome::Undefined, ""},
        {"{x}", nullptr, {}, Outcome::TooMany, ""},
        {"x", nullptr, {"1"}, Outcome::TooFew, ""},
        // Overrides: variables in any order, repeated or left out; none the key lacks.
        {"{a} of {b}", "{b}: {a}, {a}", {"1", "2"}, Outcome::Text, "2: 1, 1"},
        {"{a} of {b}", "only {b}", {"1", "2"}, Outcome::Text, "only 2"},
        {"{a}", "{a} {c}", {"1"}, Outcome::Undefined, ""},
        {"{a}", "{a", {"1"}, Outcome::BadFormat, ""},
        {"{a}", "{}", {"1"}, Outcome::Improper, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " / " + (c.text ? c.text : "(key)"));
        std::string output;
        EXPECT_EQ(RunCase(c, output), c.outcome);
        EXPECT_EQ(output, c.expected);
    }
}

TEST(MessageTemplateTest, FillsNineteenOccurrencesFromAnAppendedRecord) {
    // The letters a to p receive 0 to 15 and q, r, s receive 16, 17, 18, so a value that lands in
    // the wrong place shows in the output.
    const std::string key = "{a}{b}{c}{d}{e}{f}{g}{h}{i}{j}{k}{l}{m}{n}{o}{p} {q}-{r}-{s}";
    std::vector<std::string> values;
    for (int i = 0; i < 19; ++i) values.push_back(std::to_string(i));
    // These two go through the AutoUString and ConstData overloads, which forward a view. The
    // record keeps views only, so both objects and the strings in values must outlive it.
    AutoUString<UTF8> fourth(std::string_view("3"));
    ConstData<2> last(std::string_view("18"));
    auto record = LiteralFormatText(key)
                      .Append(values[0])
                      .Append(values[1])
                      .Append(values[2])
                      .Append(fourth)
                      .Append(values[4])
                      .Append(values[5])
                      .Append(values[6])
                      .Append(values[7])
                      .Append(values[8])
                      .Append(values[9])
                      .Append(values[10])
                      .Append(values[11])
                      .Append(values[12])
                      .Append(values[13])
                      .Append(values[14])
                      .Append(values[15])
                      .Append(values[16])
                      .Append(values[17])
                      .Append(last);
    static_assert(std::is_same_v<decltype(record), FormatArguments<19>>);
    EXPECT_EQ(FormatText(record).view(), "0123456789101112131415 16-17-18");
    // A twentieth value has no occurrence left in the key.
    EXPECT_THROW(FormatText(record.Append("extra")), TooFewFormatArguments);
}

TEST(MessageTemplateTest, SixteenOccurrencesOfOneRepeatedName) {
    std::string key;
    std::vector<std::string_view> values;
    for (int i = 0; i < 16; ++i) {
        key += "{v}";
        values.push_back("w");
    }
    // All sixteen pairs are equal, so whichever one the lookup finds gives w.
    EXPECT_EQ(FormatText(LiteralFormatText(key), values).view(), std::string(16, 'w'));
    // Fifteen values now face sixteen occurrences, and Bind throws when it reaches the last one.
    values.pop_back();
    EXPECT_THROW(FormatText(LiteralFormatText(key), values), TooManyFormatArguments);
}

TEST(MessageTemplateTest, EscapedTextExpandsBackToItself) {
    const std::string texts[] = {"a{b}", "tab\there", "crlf\r\nlf\nlone\r", "}{", "\r"};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        EscapedFormatText escaped(text);
        // Each text holds at least one character to escape, so the view must point at the object's
        // own buffer and not at the input.
        EXPECT_NE(escaped.view().data(), text.data());
        EXPECT_EQ(FormatText(escaped.AsLiteral()).view(), text);
    }
    EXPECT_EQ(EscapedFormatText("x\r\ny").view(), "x{_crlf}y");

    const std::string plain = "nothing to escape";
    EscapedFormatText unchanged(plain);
    // Equal pointers show that plain text is viewed in place and not copied.
    EXPECT_EQ(unchanged.view().data(), plain.data());
}
