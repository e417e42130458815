#pragma once
// Validated XML parsing through Xerces-C's SAX2 reader: namespaces on, schema checking
// on, DOCTYPE declarations refused, nothing fetched that a document names (schema
// locations in it are ignored: only the schema given to LoadSchema counts). Errors raise
// ExceptionPL with "XML parsing error: {msg} Line {num}, Character {pos}"; warnings go to the
// "debug" channel. Element and attribute names arrive without namespace prefixes. Where the
// library finds no memory (its start-up, its panics for memory, its own out-of-memory
// exception) the call throws std::bad_alloc; its other panics throw XMLLibraryPanic
// (xml_library_panic.h). A process must hold an XMLPlatformSession while it parses; a reader
// serves one thread.

#include <memory>
#include <string>
#include <string_view>
#include <xercesc/util/XercesDefs.hpp>

#include "data/xml/xml_element.h"
#include "data/xml/xml_tree_parser.h"
#include "foundation/files/file_location.h"
#include "foundation/pipeline/byte_pipeline.h"

XERCES_CPP_NAMESPACE_BEGIN
class SAXParseException;
class SAX2XMLReader;
XERCES_CPP_NAMESPACE_END

// Keeps the XML library initialised while it lives; sessions may nest.
class XMLPlatformSession {
public:
    XMLPlatformSession();
    ~XMLPlatformSession();
    XMLPlatformSession(const XMLPlatformSession&) = delete;
    XMLPlatformSession& operator=(const XMLPlatformSession&) = delete;
};

std::string DescribeSAXParseException(const XERCES_CPP_NAMESPACE::SAXParseException& exception);

class SAXHandler;

class ValidatingXMLReader {
public:
    // The target is not owned.
    explicit ValidatingXMLReader(XMLReceiver* target);
    ~ValidatingXMLReader();
    ValidatingXMLReader(const ValidatingXMLReader&) = delete;
    ValidatingXMLReader& operator=(const ValidatingXMLReader&) = delete;

    // Validates every later parse against the schema read from `schema`.
    void LoadSchema(DataReader& schema);
    void Parse(DataReader& text);

private:
    std::unique_ptr<SAXHandler> handler_;
    std::unique_ptr<XERCES_CPP_NAMESPACE::SAX2XMLReader> reader_;
};

// Parses and validates `text` (against the schema file unless it is null) into a tree;
// FormatError when no element resulted. Without a schema each thread reuses one reader,
// kept until the last XMLPlatformSession ends (which no thread may outlast mid-parse).
XMLElement ParseValidatedXMLTree(std::string_view text, const FileLocation* schema);
