/*
 * Checks the field-definition text in both directions: the exact bytes written, the round trip
 * back to equal fields, reading by position, and the refusal of damaged texts. The reading test
 * compares against fields that have themselves been written and read back, so it relies on the
 * round trip holding. Refusals are checked by exact exception type and, where one is given, by
 * message.
 */
#include "model/content/field_definition_xml.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

#include "foundation/text/numerals.h"

namespace {

constexpr char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

// Far deeper than the parser's recursion could survive: each level opens with `opening`.
std::string Nested(std::string_view opening) {
    // The reader allows 256 open elements, so its scan gives up at the 257th opening and the
    // parser never sees this text.
    constexpr std::size_t kDepth = 300'000;
    std::string text;
    for (std::size_t i = 0; i < kDepth; ++i) text += opening;
    for (std::size_t i = 0; i < kDepth; ++i) text += "</a>";
    return text;
}

// Gives a braced list a concrete vector type, so that it can initialise an auto variable or an
// element of a nested list.
std::vector<ObjectField> Fields(std::initializer_list<ObjectField> fields) { return fields; }

}  // namespace

TEST(FieldDefinitionXMLTest, WritesTheIndentedLayoutWithMarkupAndLineBreaksEscaped) {
    // The contents hold each character with special treatment. Quotes stay as they are because
    // they need no escaping in element text, while CR and LF become references, since a conforming
    // XML parser would otherwise turn a raw CR LF pair into a single LF.
    const auto fields = Fields(
        {MakeObjectField("Relevance", 2, "a<b&c\r\n>d\"e'f"), MakeObjectField("Title", 0, "")});
    EXPECT_EQ(WriteFieldsXML(fields),
              std::string(kDeclaration) +
                  "\n<Object>"
                  "\n\t<Fields>"
                  "\n\t\t<Name>Relevance</Name>"
                  "\n\t\t<Number>2</Number>"
                  "\n\t\t<Contents>a&lt;b&amp;c&#xd;&#xa;&gt;d\"e'f</Contents>"
                  "\n\t</Fields>"
                  "\n\t<Fields>"
                  "\n\t\t<Name>Title</Name>"
                  "\n\t\t<Number>0</Number>"
                  "\n\t\t<Contents></Contents>"
                  "\n\t</Fields>"
                  "\n</Object>");
    // With no fields the root is still written, as a start and end tag on one line, because the
    // reader requires a root element.
    EXPECT_EQ(WriteFieldsXML({}), std::string(kDeclaration) + "\n<Object></Object>");
}

TEST(FieldDefinitionXMLTest, WrittenFieldsReadBackEqual) {
    // The lists cover an empty list, a repeated name, the largest 32-bit number, empty names and
    // contents, text that looks like CDATA markup, multi-byte UTF-8 and runs of line breaks.
    const std::vector<std::vector<ObjectField>> lists = {
        {},
        Fields({MakeObjectField("Body", 0, "a<b&c\r\n")}),
        Fields({MakeObjectField("Relevance", 1, "exists file \"x\" whose (size > 3)"),
                MakeObjectField("Relevance", 4294967295u, "]]><![CDATA[ & &amp;"),
                MakeObjectField("", 0, ""), MakeObjectField("MIME_X-Mendule-CVE", 0, "CVE-1"),
                MakeObjectField("Unknown Name", 7, "caf\xc3\xa9 \xe2\x82\xac\t\r\r\n\n")}),
        // Blanks and tabs alone make no text node for the parser.
        Fields({MakeObjectField(" ", 1, "  "), MakeObjectField("Tab", 2, "\t"),
                MakeObjectField("Break", 3, " \r\n ")}),
    };
    for (const auto& fields : lists) {
        SCOPED_TRACE(WriteFieldsXML(fields));
        EXPECT_EQ(ReadFieldsXML(WriteFieldsXML(fields)), fields);
    }
}

TEST(FieldDefinitionXMLTest, ReadsByPositionWhateverTheElementNames) {
    const auto expected = Fields(
        {MakeObjectField("ActionScript", 1, "x & y"), MakeObjectField("Settings", 0, "<a/>")});
    // Both texts must give the same two fields although their element names differ. The second
    // also writes the ampersand and the less-than sign as decimal and hexadecimal character
    // references.
    const std::vector<std::string> texts = {
        "<Root><F><A>ActionScript</A><B>1</B><C>x &amp; y</C></F>"
        "<F><A>Settings</A><B>0</B><C>&lt;a/&gt;</C></F></Root>",
        // Text, comments and a fourth child element around the three are passed over.
        "<?xml version=\"1.0\"?><!-- c --><R>text<F>t<A>ActionScript</A><!--x--><B>1</B>"
        "<C>x &#38; y</C><D>ignored</D></F>\n<G><X>Settings</X><Y>0</Y><Z>&#x3c;a/></Z></G></R>",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ReadFieldsXML(text), ReadFieldsXML(WriteFieldsXML(expected)));
    }
}

TEST(FieldDefinitionXMLTest, RefusesTextsItCannotReadWhole) {
    struct Row {
        std::string text;
        const std::type_info* error;
        std::string message = {};  // empty for the numeral errors, which carry none
    };
    const std::string tooDeep = "elements nested too deep";
    // The row with a second, empty Fields element shows that one good field does not save the
    // list: the whole read fails. A number of one blank reaches the numeral parser as that blank,
    // and 4294967296 is one above the 32-bit maximum. In the nested rows after the first, each
    // level hides a closing tag in an attribute, comment, CDATA section, instruction or doctype;
    // counting it would cancel the opening and keep the depth near 1.
    const std::vector<Row> rows = {
        {"", &typeid(InvalidFieldDefinitionXML), "expected root element"},
        {"<", &typeid(InvalidFieldDefinitionXML), "expected element name"},
        {"not xml", &typeid(InvalidFieldDefinitionXML), "expected <"},
        {"<Object><Fields><Name>A</Name><Number>1</Number>", &typeid(InvalidFieldDefinitionXML),
         "unexpected end of data"},
        {"<Object><Fields><Name>A</Name><Number>1</Number></Fields></Object>",
         &typeid(InvalidFieldDefinitionXML), "expected field element"},
        {"<Object><Fields><N>A</N><N>1</N><C/></Fields><Fields/></Object>",
         &typeid(InvalidFieldDefinitionXML), "expected field element"},
        {"<Object><Fields><N>A</X><N>1</N><C/></Fields></Object>",
         &typeid(InvalidFieldDefinitionXML), "invalid closing tag name"},
        {"<Object><Fields><N>A</N><N>x1</N><C/></Fields></Object>", &typeid(NotANumeral)},
        {"<Object><Fields><N>A</N><N> </N><C/></Fields></Object>", &typeid(NotANumeral)},
        {"<Object><Fields><N>A</N><N></N><C/></Fields></Object>", &typeid(NotANumeral)},
        {"<Object><Fields><N>A</N><N>-1</N><C/></Fields></Object>", &typeid(NotANumeral)},
        {"<Object><Fields><N>A</N><N>4294967296</N><C/></Fields></Object>",
         &typeid(NumeralTooLarge)},
        {Nested("<a>"), &typeid(InvalidFieldDefinitionXML), tooDeep},
        // Closing markup hidden where the parser does not see tags must not hide the depth.
        {Nested("<a x=\"/>\" y='</a>'>"), &typeid(InvalidFieldDefinitionXML), tooDeep},
        {Nested("<a><!--</a>-->"), &typeid(InvalidFieldDefinitionXML), tooDeep},
        {Nested("<a><!--> </a> -->"), &typeid(InvalidFieldDefinitionXML), tooDeep},
        {Nested("<a><![CDATA[</a>]]>"), &typeid(InvalidFieldDefinitionXML), tooDeep},
        {Nested("<a><?pi </a>?>"), &typeid(InvalidFieldDefinitionXML), tooDeep},
        {Nested("<a><!DOCTYPE d [<!ELEMENT e ANY> </a>]>"), &typeid(InvalidFieldDefinitionXML),
         tooDeep},
    };
    for (const Row& row : rows) {
        // The nested texts run to megabytes, so only the first 80 characters go into the trace.
        SCOPED_TRACE(row.text.substr(0, 80));
        try {
            (void)ReadFieldsXML(row.text);
            ADD_FAILURE() << "no exception";
        } catch (const std::exception& error) {
            // Applied to a reference, typeid gives the dynamic type, so a class derived from the
            // expected one would not pass.
            EXPECT_EQ(typeid(error), *row.error) << ExceptionTypeName(error);
            if (!row.message.empty()) {
                EXPECT_EQ(error.what(), row.message);
            }
        }
    }
}
