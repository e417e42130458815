#include "data/xml/validating_xml_parser.h"

#include <mutex>
#include <new>
#include <string_view>
#include <type_traits>
#include <unordered_set>
#include <xercesc/framework/XMLGrammarPool.hpp>
#include <xercesc/sax/InputSource.hpp>
#include <xercesc/sax/Locator.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/sax2/Attributes.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/BinInputStream.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PanicHandler.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLUni.hpp>
#include <xercesc/validators/common/Grammar.hpp>

#include "data/files/file_paths.h"
#include "data/files/file_reader.h"
#include "data/pipeline/format_error.h"
#include "data/readers/data_readers.h"
#include "data/xml/xml_library_panic.h"
#include "foundation/base/utf_transcoding.h"
#include "foundation/log/log_line.h"
#include "foundation/templates/message_template.h"

using namespace XERCES_CPP_NAMESPACE;

namespace {

// Converted here rather than through the library's transcoder service, which takes a
// process-wide lock for every name and text and so makes threads parsing side by side
// queue. The parser hands over well-formed UTF-16; an unpaired surrogate, which it never
// passes, would become U+FFFD.
std::string ToUTF8(const XMLCh* text, XMLSize_t length) {
    static_assert(std::is_same_v<XMLCh, char16_t>);
    if (text == nullptr) return std::string();
    return std::string(TranscodeU16ToU8(std::u16string_view(text, length), 0).view());
}

std::string ToUTF8(const XMLCh* text) {
    return ToUTF8(text, text ? XMLString::stringLen(text) : 0);
}

// Hands the XML library the bytes of a DataReader, one ReadSome per request.
class DataReaderBinInputStream : public BinInputStream {
public:
    explicit DataReaderBinInputStream(DataReader* reader) : reader_(reader) {}
    XMLFilePos curPos() const override { return position_; }
    XMLSize_t readBytes(XMLByte* const toFill, const XMLSize_t maxToRead) override {
        char* begin = reinterpret_cast<char*>(toFill);
        ByteRange output(begin, begin + maxToRead);
        reader_->ReadSome(output);
        auto count = static_cast<XMLSize_t>(output.current - begin);
        position_ += count;
        return count;
    }
    const XMLCh* getContentType() const override { return nullptr; }

private:
    DataReader* reader_;
    XMLFilePos position_ = 0;
};

class DataReaderInputSource : public InputSource {
public:
    explicit DataReaderInputSource(DataReader* reader) : reader_(reader) {}
    BinInputStream* makeStream() const override { return new DataReaderBinInputStream(reader_); }

private:
    DataReader* reader_;
};

}  // namespace

namespace {

// Passes the events of each parse to that parse's receiver, so that one reader serves
// many parses.
class ForwardingReceiver : public XMLReceiver {
public:
    void StartElement(std::string_view name, const XMLAttributeMap& attributes) override {
        target_->StartElement(name, attributes);
    }
    void EndElement() override { target_->EndElement(); }
    void Characters(std::string_view text) override { target_->Characters(text); }
    void SetTarget(XMLReceiver* target) { target_ = target; }

private:
    XMLReceiver* target_ = nullptr;
};

// One thread's reader for documents parsed without a schema, kept for reuse: setting a
// reader up costs many times more than parsing a settings document. A reader cannot
// outlive the library's initialisation, so the last session to end destroys every
// thread's reader before it terminates the library.
class ThreadReader {
public:
    ThreadReader();
    ~ThreadReader();
    ThreadReader(const ThreadReader&) = delete;
    ThreadReader& operator=(const ThreadReader&) = delete;

    void Parse(DataReader& text, XMLReceiver& target);
    void Forget() { reader_.reset(); }

private:
    ForwardingReceiver forwarder_;
    std::unique_ptr<ValidatingXMLReader> reader_;
};

// The open sessions and the threads' readers; reader_ of a ThreadReader is made and
// destroyed only under the lock.
struct XMLPlatformState {
    std::mutex lock;
    int sessions = 0;
    std::unordered_set<ThreadReader*> threadReaders;
};

XMLPlatformState& PlatformState() {
    static XMLPlatformState state;
    return state;
}

ThreadReader::ThreadReader() {
    const std::lock_guard<std::mutex> held(PlatformState().lock);
    PlatformState().threadReaders.insert(this);
}

ThreadReader::~ThreadReader() {
    const std::lock_guard<std::mutex> held(PlatformState().lock);
    PlatformState().threadReaders.erase(this);
    reader_.reset();
}

void ThreadReader::Parse(DataReader& text, XMLReceiver& target) {
    if (!reader_) {
        const std::lock_guard<std::mutex> held(PlatformState().lock);
        reader_ = std::make_unique<ValidatingXMLReader>(&forwarder_);
    }
    forwarder_.SetTarget(&target);
    struct Detach {
        ForwardingReceiver& forwarder;
        ~Detach() { forwarder.SetTarget(nullptr); }
    } detach{forwarder_};
    reader_->Parse(text);
}

}  // namespace

namespace {

// Runs a call into the library; the library's own out-of-memory exception, which is no
// standard exception, leaves as std::bad_alloc.
template <typename Call>
decltype(auto) WithXMLMemoryFailures(Call&& call) {
    try {
        return call();
    } catch (const OutOfMemoryException&) {
        throw std::bad_alloc();
    }
}

}  // namespace

XMLPlatformSession::XMLPlatformSession() {
    // The library's own handler would end the process with a bare "Unknown reason".
    static XMLPanicThrower panicHandler;
    const std::lock_guard<std::mutex> held(PlatformState().lock);
    WithXMLMemoryFailures([] { XMLPlatformUtils::Initialize("en_US", nullptr, &panicHandler); });
    ++PlatformState().sessions;
}

XMLPlatformSession::~XMLPlatformSession() {
    XMLPlatformState& state = PlatformState();
    const std::lock_guard<std::mutex> held(state.lock);
    if (--state.sessions == 0) {
        for (ThreadReader* reader : state.threadReaders) reader->Forget();
    }
    XMLPlatformUtils::Terminate();
}

std::string DescribeSAXParseException(const SAXParseException& exception) {
    return std::string(
        FormatText(LiteralFormatText("XML parsing error: {msg} Line {num}, Character {pos}")
                       .Append(ToUTF8(exception.getMessage()))
                       .Append(std::to_string(exception.getLineNumber()))
                       .Append(std::to_string(exception.getColumnNumber())))
            .view());
}

class SAXHandler : public DefaultHandler {
public:
    explicit SAXHandler(XMLReceiver* target) : target_(target) {}

    void startElement(const XMLCh* const /*uri*/, const XMLCh* const localname,
                      const XMLCh* const /*qname*/, const Attributes& attributes) override {
        XMLAttributeMap map;
        for (XMLSize_t i = 0; i < attributes.getLength(); ++i) {
            map.insert_or_assign(ToUTF8(attributes.getLocalName(i)),
                                 ToUTF8(attributes.getValue(i)));
        }
        target_->StartElement(ToUTF8(localname), map);
    }
    void endElement(const XMLCh* const /*uri*/, const XMLCh* const /*localname*/,
                    const XMLCh* const /*qname*/) override {
        target_->EndElement();
    }
    void characters(const XMLCh* const chars, const XMLSize_t length) override {
        target_->Characters(ToUTF8(chars, length));
    }
    void setDocumentLocator(const Locator* const locator) override { locator_ = locator; }
    // This library version has no reader feature that refuses DOCTYPE declarations, so
    // the handler refuses them as they begin, before any entity is declared.
    void startDTD(const XMLCh* const /*name*/, const XMLCh* const /*publicId*/,
                  const XMLCh* const /*systemId*/) override {
        static_assert(sizeof(XMLCh) == sizeof(char16_t));
        auto message = reinterpret_cast<const XMLCh*>(u"DOCTYPE declarations are not allowed");
        if (locator_ == nullptr)
            throw ExceptionPL(UTF8Message{"XML parsing error: " + ToUTF8(message)});
        error(SAXParseException(message, *locator_));
    }
    void warning(const SAXParseException& exception) override {
        if (IsLogChannelEnabled("debug")) LogLine("debug") << DescribeSAXParseException(exception);
    }
    void error(const SAXParseException& exception) override {
        throw ExceptionPL(UTF8Message{DescribeSAXParseException(exception)});
    }
    void fatalError(const SAXParseException& exception) override { error(exception); }

private:
    XMLReceiver* target_;
    const Locator* locator_ = nullptr;
};

ValidatingXMLReader::ValidatingXMLReader(XMLReceiver* target)
    : handler_(std::make_unique<SAXHandler>(target)),
      reader_(WithXMLMemoryFailures([] { return XMLReaderFactory::createXMLReader(); })) {
    reader_->setFeature(XMLUni::fgSAX2CoreNameSpaces, true);
    reader_->setFeature(XMLUni::fgXercesSchema, true);
    reader_->setFeature(XMLUni::fgXercesSchemaFullChecking, true);
    reader_->setFeature(XMLUni::fgSAX2CoreValidation, false);
    // A received document names schemas by URL; reading one would fetch from wherever it
    // points. Only the schema the caller loads counts.
    reader_->setFeature(XMLUni::fgXercesLoadSchema, false);
    reader_->setFeature(XMLUni::fgXercesLoadExternalDTD, false);
    reader_->setFeature(XMLUni::fgXercesDisableDefaultEntityResolution, true);
    reader_->setContentHandler(handler_.get());
    reader_->setLexicalHandler(handler_.get());
    reader_->setErrorHandler(handler_.get());
}

ValidatingXMLReader::~ValidatingXMLReader() {
    // The reader refers to the handler, so it goes first.
    reader_.reset();
    handler_.reset();
}

void ValidatingXMLReader::LoadSchema(DataReader& schema) {
    reader_->setFeature(XMLUni::fgSAX2CoreValidation, true);
    reader_->setFeature(XMLUni::fgXercesDynamic, false);
    DataReaderInputSource source(&schema);
    WithXMLMemoryFailures(
        [&] { return reader_->loadGrammar(source, Grammar::SchemaGrammarType, true); });
    reader_->setFeature(XMLUni::fgXercesUseCachedGrammarInParse, true);
}

void ValidatingXMLReader::Parse(DataReader& text) {
    DataReaderInputSource source(&text);
    WithXMLMemoryFailures([&] { reader_->parse(source); });
}

XMLElement ParseValidatedXMLTree(std::string_view text, const FileLocation* schema) {
    XMLTreeParser tree;
    ConstDataReader textReader(text);
    if (schema) {
        ValidatingXMLReader reader(&tree);
        WindowsPlatform::FileReadingPath file(*schema, WindowsPlatform::FileShare::Read);
        FileReader schemaReader(file, 0);
        reader.LoadSchema(schemaReader);
        reader.Parse(textReader);
    } else {
        thread_local ThreadReader reader;
        reader.Parse(textReader, tree);
    }
    std::unique_ptr<XMLElement> root = tree.TakeRoot();
    if (!root) throw FormatError();
    return std::move(*root);
}
