#include "data/xml/validating_xml_parser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <future>
#include <new>
#include <string>
#include <thread>
#include <vector>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PanicHandler.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include "data/pipeline/format_error.h"
#include "data/readers/data_readers.h"
#include "data/xml/element_picture_test_support.h"
#include "data/xml/xml_library_panic.h"
#include "data/xml/xml_writer.h"
#include "testing/filter_harness.h"
#include "testing/scratch_directory.h"

using testing_support::ChunkedReader;
using testing_support::kChunkSizes;

// The leak checker's switches, present only in a build with it.
extern "C" void __lsan_disable() __attribute__((weak));
extern "C" void __lsan_enable() __attribute__((weak));

namespace {

using xml_testing::Describe;

std::string ParseError(const std::string& text, const std::string* schema = nullptr) {
    try {
        if (schema) {
            testing_support::ScratchDirectory scratch;
            std::ofstream(scratch.Join("schema.xsd"), std::ios::binary) << *schema;
            const FileLocation location(scratch.Join("schema.xsd"));
            ParseValidatedXMLTree(text, &location);
        } else {
            ParseValidatedXMLTree(text, nullptr);
        }
    } catch (const ExceptionPL& error) {
        return std::string(error.GetMessageText());
    }
    return "no error";
}

const std::string kSchema = R"(<?xml version="1.0"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" targetNamespace="urn:ferrio:test"
           xmlns="urn:ferrio:test" elementFormDefault="qualified">
  <xs:element name="Root">
    <xs:complexType>
      <xs:sequence><xs:element name="Count" type="xs:int" maxOccurs="unbounded"/></xs:sequence>
      <xs:attribute name="id" type="xs:string" use="required"/>
    </xs:complexType>
  </xs:element>
</xs:schema>)";

class ValidatingXMLParserTest : public ::testing::Test {
    XMLPlatformSession session_;
};

TEST_F(ValidatingXMLParserTest, ReadsWhatTheWriterWritesWithoutNamespacePrefixes) {
    testing_support::RecordingReceiver out;
    XMLWriter writer(&out, 2);
    writer.WriteDeclaration(DeclaredEncoding::UTF8)
        .StartElement("p:Root")
        .WriteAttribute("xmlns:p", "urn:x");
    writer.WriteAttribute("p:id", "a\"b<c>&d")
        .StartElement("p:Item")
        .WriteText("caf\xc3\xa9 & 1<2");
    writer.EndElement().StartElement("p:Empty").EndElement();
    WriteXMLTextOrCDATA(writer.StartElement("p:Code"), "a < b");
    writer.Finish(FinalLineBreak::Omitted);
    for (std::size_t chunk : kChunkSizes) {
        SCOPED_TRACE(chunk);
        ChunkedReader reader(out.bytes, chunk);
        XMLTreeParser tree;
        ValidatingXMLReader(&tree).Parse(reader);
        EXPECT_EQ(Describe(*tree.TakeRoot()),
                  "Root{id=a\"b<c>&d,}[](Item{}[caf\xc3\xa9 & 1<2]()Empty{}[]()Code{}[a < b]())");
    }
}

// Names, values and texts come back as the UTF-8 of their characters, of every length,
// written as they are or as character references.
TEST_F(ValidatingXMLParserTest, CharactersOfEveryUTF8LengthComeBackAsWritten) {
    struct Case {
        const char* name;
        std::string document;
        std::string expected;
    };
    const std::string all = "A\xc3\xa9\xe2\x82\xac\xf0\x9d\x84\x9e";  // A, e-acute, euro, G clef
    const Case cases[] = {
        {"literal", "<r\xc3\xa9 a\xe2\x82\xac=\"" + all + "\">" + all + "</r\xc3\xa9>",
         "r\xc3\xa9{a\xe2\x82\xac=" + all + ",}[" + all + "]()"},
        {"references", "<r v=\"&#x41;&#xE9;&#x20AC;&#x1D11E;\">&#x41;&#xE9;&#x20AC;&#x1D11E;</r>",
         "r{v=" + all + ",}[" + all + "]()"},
        {"last unit of the buffer", "<r>" + std::string(5000, 'x') + "\xf0\x9d\x84\x9e</r>",
         "r{}[" + std::string(5000, 'x') + "\xf0\x9d\x84\x9e]()"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Describe(ParseValidatedXMLTree(row.document, nullptr)), row.expected);
    }
}

TEST_F(ValidatingXMLParserTest, RefusesADoctypeDeclaration) {
    std::string message =
        ParseError("<?xml version=\"1.0\"?>\n<!DOCTYPE r [<!ENTITY e \"x\">]>\n<r>&e;</r>");
    EXPECT_EQ(message.rfind("XML parsing error: ", 0), 0u) << message;
    EXPECT_NE(message.find("DOCTYPE"), std::string::npos) << message;
    EXPECT_NE(message.find(" Line 2, Character "), std::string::npos) << message;
}

TEST_F(ValidatingXMLParserTest, MalformedTextNamesItsLineAndColumn) {
    EXPECT_EQ(ParseError("<r>\n  <a></b>\n</r>"),
              "XML parsing error: expected end of tag 'a' Line 2, Character 8");
}

TEST_F(ValidatingXMLParserTest, ValidatesAgainstASchema) {
    const std::string valid =
        "<Root xmlns='urn:ferrio:test' id='x'><Count>1</Count><Count>2</Count></Root>";
    EXPECT_EQ(ParseError(valid, &kSchema), "no error");
    const std::string bad[] = {
        "<Root xmlns='urn:ferrio:test' id='x'><Count>one</Count></Root>",
        "<Root xmlns='urn:ferrio:test'><Count>1</Count></Root>",
        "<Root xmlns='urn:ferrio:test' id='x'><Other/></Root>",
    };
    for (const std::string& text : bad) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ParseError(text, &kSchema).rfind("XML parsing error: ", 0), 0u);
    }
}

TEST_F(ValidatingXMLParserTest, DamagedInputCarriesTheLibrarysOwnText) {
    const std::string cutSchema = kSchema.substr(0, kSchema.size() / 2);
    const struct {
        const char* what;
        std::string text;
        const std::string* schema;
        const char* message;
    } cases[] = {
        {"bytes that are not UTF-8", "<r>\xff\xfe</r>", nullptr,
         "XML parsing error: invalid byte '\xef\xbf\xbd' at position 1 of a 6-byte sequence "
         "Line 1, Character 1"},
        {"a cut UTF-8 sequence", "<r>caf\xc3</r>", nullptr,
         "XML parsing error: invalid byte '<' at position 2 of a 2-byte sequence Line 1, "
         "Character 1"},
        {"an unknown encoding", "<?xml version='1.0' encoding='bogus'?><r/>", nullptr,
         "XML parsing error: unable to create converter for 'BOGUS' encoding Line 1, Character 39"},
        {"a mismatched non-ASCII tag", "<r>\n<caf\xc3\xa9></b>\n</r>", nullptr,
         "XML parsing error: expected end of tag 'caf\xc3\xa9' Line 2, Character 9"},
        {"a cut document", "<r><a>", nullptr,
         "XML parsing error: input ended before all started tags were ended; last tag started is "
         "'a' Line 1, Character 7"},
        {"a cut schema", "<r/>", &cutSchema,
         "XML parsing error: unexpected end of input Line 5, Character 14"},
    };
    for (const auto& c : cases) {
        for (std::size_t chunk : kChunkSizes) {
            SCOPED_TRACE(std::string(c.what) + " in chunks of " + std::to_string(chunk));
            XMLTreeParser tree;
            ValidatingXMLReader reader(&tree);
            std::string message = "no error";
            try {
                if (c.schema) {
                    ChunkedReader schema(*c.schema, chunk);
                    reader.LoadSchema(schema);
                }
                ChunkedReader text(c.text, chunk);
                reader.Parse(text);
            } catch (const ExceptionPL& error) {
                message = error.GetMessageText();
            }
            EXPECT_EQ(message, c.message);
        }
    }
}

// A received document must not make the parser fetch anything: schema hints in it are
// ignored, whether a schema was loaded or not.
TEST_F(ValidatingXMLParserTest, SchemaLocationsInTheDocumentAreNeverFetched) {
    testing_support::ScratchDirectory scratch;
    std::ofstream(scratch.Join("hint.xsd"), std::ios::binary) << "<not a schema";
    const std::string hint = "file://" + scratch.Join("hint.xsd");
    const std::string xsi = " xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance'";
    const std::string texts[] = {
        "<r" + xsi + " xsi:noNamespaceSchemaLocation='" + hint + "'><x/></r>",
        "<Root xmlns='urn:ferrio:test' id='x'" + xsi + " xsi:noNamespaceSchemaLocation='" + hint +
            "'><Count>1</Count></Root>",
        "<Root xmlns='urn:ferrio:test' id='x'" + xsi + " xsi:schemaLocation='urn:other " + hint +
            "'><Count>1</Count></Root>",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ParseError(text), "no error");
        if (text.find("urn:ferrio:test") != std::string::npos) {
            EXPECT_EQ(ParseError(text, &kSchema), "no error");
        }
    }
}

// What parsing a document gives: its tree, or the error's text.
std::string Outcome(const std::function<XMLElement()>& parse) {
    try {
        return Describe(parse());
    } catch (const std::exception& error) {
        return error.what();
    }
}

std::string FreshReaderOutcome(const std::string& text) {
    return Outcome([&] {
        XMLTreeParser tree;
        ConstDataReader reader(text);
        ValidatingXMLReader(&tree).Parse(reader);
        std::unique_ptr<XMLElement> root = tree.TakeRoot();
        if (!root) throw FormatError();
        return std::move(*root);
    });
}

// Documents whose failures stop a parse at different depths, between good ones.
const std::vector<std::string> kMixedDocuments = {
    "<a x='1'><b>text</b></a>",
    "<?xml version=\"1.0\"?>\n<!DOCTYPE r [<!ENTITY e \"x\">]>\n<r>&e;</r>",
    "<r>\n  <a></b>\n</r>",
    "<p:r xmlns:p='urn:x' p:k='v'>caf\xc3\xa9<p:i/></p:r>",
    "<r>\xff\xfe</r>",
    "<r><a>",
    "",
    "<last/>",
};

// Each thread keeps its reader from one document to the next: every document must read
// as a fresh reader reads it, whatever failed before it on that thread.
TEST_F(ValidatingXMLParserTest, ReusedReadersReadEachDocumentAsAFreshOne) {
    std::vector<std::string> expected;
    for (const std::string& text : kMixedDocuments) expected.push_back(FreshReaderOutcome(text));
    auto readAll = [&] {
        for (int round = 0; round < 3; ++round) {
            for (std::size_t i = 0; i < kMixedDocuments.size(); ++i) {
                EXPECT_EQ(
                    Outcome([&] { return ParseValidatedXMLTree(kMixedDocuments[i], nullptr); }),
                    expected[i])
                    << kMixedDocuments[i];
            }
        }
    };
    readAll();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) threads.emplace_back(readAll);
    for (std::thread& thread : threads) thread.join();
}

// The readers belong to the library's initialisation: parsing must work after the last
// session ended and a new one began, with a thread that parsed before still alive.
// Where the library finds no memory the caller meets std::bad_alloc, which ends a run as
// "Not enough memory", rather than the library's own exit or an exception of no standard
// class.
// A panic is told as a lack of memory only where memory is what the library lacked; the
// others say what it lacked.
TEST_F(ValidatingXMLParserTest, TheLibrarysPanicsSayWhatItLacked) {
    using Panics = XERCES_CPP_NAMESPACE::PanicHandler;
    struct Case {
        Panics::PanicReasons reason;
        std::string message;  // empty: std::bad_alloc
    };
    const Case cases[] = {
        {Panics::Panic_NoTransService,
         "The XML library cannot go on: it found no transcoding service to convert text with "
         "(Could not load a transcoding service)."},
        {Panics::Panic_NoDefTranscoder,
         "The XML library cannot go on: it could not load a converter for the local code page "
         "(Could not load a local code page transcoder)."},
        {Panics::Panic_CantLoadMsgDomain,
         "The XML library cannot go on: it could not load its messages (Cannot load message "
         "domain)."},
        {Panics::Panic_MutexErr,
         "The XML library cannot go on: one of its locks failed (Cannot create, lock or unlock "
         "a mutex)."},
        {Panics::Panic_AllStaticInitErr, ""},
        {Panics::Panic_SystemInit, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Panics::getPanicReasonString(c.reason));
        if (c.message.empty()) {
            EXPECT_THROW(XERCES_CPP_NAMESPACE::XMLPlatformUtils::panic(c.reason), std::bad_alloc);
            continue;
        }
        try {
            XERCES_CPP_NAMESPACE::XMLPlatformUtils::panic(c.reason);
            ADD_FAILURE() << "no exception";
        } catch (const XMLLibraryPanic& panic) {
            EXPECT_EQ(panic.GetMessageText(), c.message);
        }
    }
}

TEST_F(ValidatingXMLParserTest, TheLibrarysMemoryFailuresLeaveAsBadAlloc) {
    // The library's allocations throw its own exception; one from the input stands for them.
    class ReaderWithoutMemory : public DataReader {
    public:
        void Rewind() override {}
        bool AtEnd() override { return false; }
        void ReadSome(ByteRange& /*output*/) override {
            throw XERCES_CPP_NAMESPACE::OutOfMemoryException();
        }
    };
    XMLTreeParser tree;
    ValidatingXMLReader reader(&tree);
    ReaderWithoutMemory text;
    // Out of memory, the library abandons its parse without freeing what the parse holds;
    // the leak checker, where there is one, overlooks that.
    if (__lsan_disable != nullptr) __lsan_disable();
    EXPECT_THROW(reader.Parse(text), std::bad_alloc);
    if (__lsan_enable != nullptr) __lsan_enable();
}

TEST(ValidatingXMLReaderLifetimeTest, ReadersLastOnlyAsLongAsTheSessions) {
    const std::string expected = "a{}[x]()";
    std::promise<void> parsed;
    std::promise<void> sessionsEnded;
    std::thread lingering;
    {
        XMLPlatformSession outer;
        {
            XMLPlatformSession inner;
            EXPECT_EQ(Describe(ParseValidatedXMLTree("<a>x</a>", nullptr)), expected);
        }
        // The inner session ended, the outer one still holds the library.
        EXPECT_EQ(Describe(ParseValidatedXMLTree("<a>x</a>", nullptr)), expected);
        lingering = std::thread([&] {
            EXPECT_EQ(Describe(ParseValidatedXMLTree("<a>x</a>", nullptr)), expected);
            parsed.set_value();
            sessionsEnded.get_future().wait();
        });
        parsed.get_future().wait();
    }
    XMLPlatformSession again;
    EXPECT_EQ(Describe(ParseValidatedXMLTree("<a>x</a>", nullptr)), expected);
    sessionsEnded.set_value();
    lingering.join();
}

}  // namespace
