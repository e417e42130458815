/*
 * Checks the writer's exact bytes by running short documents into a recording receiver and
 * comparing the result with literal strings. One helper writes a fixed document for the layout
 * modes; the other wraps a few calls in a single element and returns what follows its name. Tables
 * of cases then cover escaping and the choice between CDATA and escaped text.
 */
#include "data/xml/xml_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/filter_harness.h"

using testing_support::RecordingReceiver;

namespace {

const std::string kDeclaration = R"(<?xml version="1.0" encoding="UTF-8"?>)";

// Root R with child C (attribute a="x", text t) and an empty child D.
std::string WriteExample(std::uint32_t layout, FinalLineBreak finalBreak) {
    RecordingReceiver out;
    XMLWriter writer(&out, layout);
    writer.WriteDeclaration(DeclaredEncoding::UTF8)
        .StartElement("R")
        .StartElement("C")
        .WriteAttribute("a", "x");
    writer.WriteText("t").EndElement().StartElement("D").EndElement();
    writer.Finish(finalBreak);
    EXPECT_EQ(out.events.substr(0, 2), "S ");
    // With the check above, this holds the record to a single S, at its very start.
    EXPECT_EQ(out.events.find('S', 1), std::string::npos);
    EXPECT_EQ(out.events.back(), 'F');
    return out.bytes;
}

// Layout 2 adds no breaks, so an LF in the result comes from the written text. The cut stops
// before ">", because attributes may still follow; a callback that writes nothing would give
// "></e>".
template <typename Write>
std::string Written(bool escapeLineBreaks, Write write) {
    RecordingReceiver out;
    XMLWriter writer(&out, 2);
    writer.SetEscapeLineBreaks(escapeLineBreaks);
    writer.WriteDeclaration(DeclaredEncoding::Omitted).StartElement("e");
    write(writer);
    writer.Finish(FinalLineBreak::Omitted);
    return out.bytes.substr(std::string(R"(<?xml version="1.0"?><e)").size());
}

}  // namespace

TEST(XMLWriterTest, LayoutModesGiveTheDocumentedBytes) {
    // C closes on the line it began on because text came last, and D because it is empty; R
    // follows D's end tag and so takes a new line.
    EXPECT_EQ(WriteExample(0, FinalLineBreak::Omitted),
              kDeclaration + "\n<R>\n\t<C a=\"x\">t</C>\n\t<D></D>\n</R>");
    EXPECT_EQ(WriteExample(0, FinalLineBreak::Written),
              kDeclaration + "\n<R>\n\t<C a=\"x\">t</C>\n\t<D></D>\n</R>\n");
    EXPECT_EQ(WriteExample(1, FinalLineBreak::Omitted),
              kDeclaration + "\n<R>\n<C a=\"x\">t</C>\n<D></D>\n</R>");
    EXPECT_EQ(WriteExample(2, FinalLineBreak::Omitted),
              kDeclaration + "<R><C a=\"x\">t</C><D></D></R>");
}

TEST(XMLWriterTest, DeepNestingIndentsOneTabPerLevelAndFinishClosesEverything) {
    RecordingReceiver out;
    XMLWriter writer(&out, 0);
    writer.WriteDeclaration(DeclaredEncoding::Omitted)
        .StartElement("a")
        .StartElement("b")
        .StartElement("c")
        .WriteText("x");
    // Three elements are still open: c ends beside its text, then b and a each follow an end tag
    // and get a new line, with one tab and none.
    writer.Finish(FinalLineBreak::Written);
    EXPECT_EQ(out.bytes, "<?xml version=\"1.0\"?>\n<a>\n\t<b>\n\t\t<c>x</c>\n\t</b>\n</a>\n");
}

TEST(XMLWriterTest, TextAfterAnEndTagStartsANewLineWithoutIndentation) {
    // The tail sits inside two elements yet gets no tabs even in mode 0. Text is then the last
    // piece, so b closes on the same line.
    for (std::uint32_t layout : {0u, 1u}) {
        RecordingReceiver out;
        XMLWriter writer(&out, layout);
        writer.WriteDeclaration(DeclaredEncoding::Omitted)
            .StartElement("a")
            .StartElement("b")
            .StartElement("c")
            .EndElement();
        writer.WriteText("tail").Finish(FinalLineBreak::Omitted);
        EXPECT_EQ(out.bytes, std::string("<?xml version=\"1.0\"?>\n<a>\n") +
                                 (layout == 0 ? "\t" : "") + "<b>\n" + (layout == 0 ? "\t\t" : "") +
                                 "<c></c>\ntail</b>\n</a>");
    }
}

TEST(XMLWriterTest, EscapesAttributesAndText) {
    // A quote is escaped in the attribute but kept in the text; CR and LF become two separate
    // references just in the row with the switch on.
    const struct {
        bool escapeLineBreaks;
        std::string attribute;
        std::string text;
        std::string expected;
    } cases[] = {
        {false, "a\"b<c>&d", "x\"y", " v=\"a&quot;b&lt;c&gt;&amp;d\">x\"y</e>"},
        {false, "1\r\n2", "1<2\r\n", " v=\"1\r\n2\">1&lt;2\r\n</e>"},
        {true, "1\r\n2", "3\r\n4", " v=\"1&#xd;&#xa;2\">3&#xd;&#xa;4</e>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(
            Written(c.escapeLineBreaks,
                    [&](XMLWriter& w) { w.WriteAttribute("v", c.attribute).WriteText(c.text); }),
            c.expected);
    }
}

TEST(XMLWriterTest, TextOrCDATAChoosesCDATAOnlyWhenItIsSafe) {
    // "x]]>y<" would qualify by its "<", but its "]]>" rules CDATA out. The last row holds no line
    // break: the setting alone forces escaping.
    const struct {
        bool escapeLineBreaks;
        std::string text;
        std::string expected;
    } cases[] = {
        {false, "1<2", "><![CDATA[1<2]]></e>"}, {false, "a&b", "><![CDATA[a&b]]></e>"},
        {false, "plain", ">plain</e>"},         {false, "", "></e>"},
        {false, "x]]>y<", ">x]]&gt;y&lt;</e>"}, {true, "1<2", ">1&lt;2</e>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(
            Written(c.escapeLineBreaks, [&](XMLWriter& w) { WriteXMLTextOrCDATA(w, c.text); }),
            c.expected);
    }
    EXPECT_EQ(Written(false, [](XMLWriter& w) { WriteXMLBoolText(w, false); }), ">false</e>");
}
