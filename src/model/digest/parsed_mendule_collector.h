#pragma once
// The handler of the tool's site reads: reads each Mendule's description (includes
// from the site folder), converts each complete content object into a parsed Mendule
// and appends it to the caller's list in read order. Mendules in a row with the same
// parent relevance share its compressed text. Its errors fail only that Mendule (the
// site read reports it). Holds an XML session while it lives; the list must outlive it;
// one thread.

#include <vector>

#include "data/xml/validating_xml_parser.h"
#include "foundation/files/file_location.h"
#include "model/digest/mendule_content_handler.h"
#include "model/digest/parsed_mendule_map.h"

class ParsedMenduleCollector : public MenduleContentHandler {
public:
    ParsedMenduleCollector(FileLocation siteFolder, std::vector<ParsedMendule>& results);

    void ReadDescription(DatabaseObject& object, std::string_view body,
                         std::string_view charset) override;
    void TakeMendule(DatabaseObject& object) override;

private:
    XMLPlatformSession xmlSession_;
    FileLocation siteFolder_;
    std::vector<ParsedMendule>& results_;
    ParentRelevanceTexts parentRelevances_;
};
