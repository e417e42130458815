#include "data/xml/simple_xml_parser.h"

#include <gtest/gtest.h>

#include <string>

#include "data/xml/xml_writer.h"
#include "testing/filter_harness.h"

namespace {

// A compact picture of a tree: name{attr=value,...}[text](children...)
std::string Describe(const XMLElement& element) {
    std::string out = element.GetName() + "{";
    for (const auto& [name, value] : element.GetAttributes()) out += name + "=" + value + ",";
    out += "}[" + std::string(element.GetText()) + "](";
    for (const XMLElement& child : element.GetChildren()) out += Describe(child);
    return out + ")";
}

std::string Parsed(std::string_view text) { return Describe(ParseXMLTree(text)); }

}  // namespace

TEST(SimpleXMLParserTest, EntitiesInText) {
    EXPECT_EQ(Parsed("<a>&lt;a&gt; &amp; &quot;</a>"), "a{}[<a> & \"]()");
    EXPECT_EQ(Parsed("<a>&#x41;&#x4a;&#65;&apos;&nbsp;&#x100;&#x;</a>"),
              "a{}[AJ&#65;&apos;&nbsp;&#x100;&#x;]()");
}

TEST(SimpleXMLParserTest, AttributesQuotedEitherWayWithEntities) {
    EXPECT_EQ(Parsed("<a x='1' y=\"&lt;2&gt;\" z='it\"s'></a>"), "a{x=1,y=<2>,z=it\"s,}[]()");
    EXPECT_EQ(Parsed("<a x='1' x='2'></a>"), "a{x=2,}[]()");
}

TEST(SimpleXMLParserTest, CommentsDeclarationAndCDATA) {
    EXPECT_EQ(Parsed("<?xml version=\"1.0\"?>\n<!-- a - comment -->"
                     "<r><!--x--><![CDATA[<&>]]]></r>"),
              "r{}[<&>]]()");
}

TEST(SimpleXMLParserTest, NestingAndTextOutsideTheRoot) {
    EXPECT_EQ(Parsed("before<r>1<c>2</c>3<c k='v'>4</c>5</r>after"),
              "r{}[135](c{}[2]()c{k=v,}[4]())");
    XMLElement root = ParseXMLTree("<r><c>first</c><c>second</c></r>");
    EXPECT_EQ(root.GetChild("c").GetText(), "first");
    EXPECT_THROW(root.GetChild("d"), NoSuchChildElement);
    EXPECT_THROW(root.GetAttribute("x"), NoSuchAttribute);
}

TEST(SimpleXMLParserTest, TextWithoutAnyElementIsAFormatError) {
    for (const char* text : {"", "just text", "<?xml version=\"1.0\"?>", "<!-- c -->"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(ParseXMLTree(text), FormatError);
    }
}

TEST(SimpleXMLParserTest, ReadsBackWhatTheWriterWrites) {
    for (std::uint32_t layout : {0u, 1u, 2u}) {
        SCOPED_TRACE(layout);
        testing_support::RecordingReceiver out;
        XMLWriter writer(&out, layout);
        writer.WriteDeclaration(DeclaredEncoding::UTF8)
            .StartElement("FerrioRequest")
            .WriteAttribute("v", "a\"b<c>&d");
        writer.StartElement("Site")
            .WriteAttribute("url", "http://x/?a=1&b=2")
            .WriteText("1<2 & \"q\"");
        writer.EndElement().StartElement("Empty").EndElement();
        WriteXMLTextOrCDATA(writer.StartElement("Code"), "if (a < b && c > d)");
        writer.Finish(FinalLineBreak::Omitted);

        XMLElement root = ParseXMLTree(out.bytes);
        std::string layoutText = layout == 0 ? "\n\t" : layout == 1 ? "\n" : "";
        std::string closing = layout == 2 ? "" : "\n";
        EXPECT_EQ(Describe(root), "FerrioRequest{v=a\"b<c>&d,}[" + layoutText + layoutText +
                                      layoutText + closing +
                                      "](Site{url=http://x/?a=1&b=2,}[1<2 & \"q\"]()"
                                      "Empty{}[]()Code{}[if (a < b && c > d)]())");
    }
}

TEST(XMLElementTest, BoolTexts) {
    const struct {
        const char* text;
        bool value;
    } cases[] = {{"false", false}, {"0", false}, {"False", true},
                 {"no", true},     {"", true},   {"true", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        XMLElement element("b");
        element.AppendText(c.text);
        EXPECT_EQ(ReadXMLBool(element), c.value);
    }
}
