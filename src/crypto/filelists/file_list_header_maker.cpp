/*
 * Picks, by field name, the receiver that writes a header value into the target FileListHeader.
 * The receivers are members that are aimed anew at each field, so one value must end before the
 * next field starts. Texts go through the transcoder into text_, the others straight to their
 * maker or filler.
 */
#include "crypto/filelists/file_list_header_maker.h"

#include "foundation/pipeline/pipeline_operations.h"

// The transcoder is connected once and for good; later fields change just the string text_ writes
// to. textInput_ is declared last, so both objects exist by now.
FileListHeaderSetMaker::FileListHeaderSetMaker() : textInput_(&transcoder_.Connect(text_)) {}

DataReceiver& FileListHeaderSetMaker::StartHeader(std::string_view name) {
    // SetTarget must have been called before, since target_ starts as null.
    FileListHeader& header = *target_;
    if (name == "version") return integer_.SetTarget(header.version);
    if (name == "unique-id") return integer_.SetTarget(header.uniqueId);
    if (name == "fullsiteurlsize") return uint64_.SetTarget(header.fullSiteSize);
    if (name == "fullsiteurl") return filler_.SetTarget(header.fullSiteURL);
    if (name == "sitediffbaseurl") return filler_.SetTarget(header.diffBaseURL);
    if (name == "sitedifflist") return filler_.SetTarget(header.diffList);
    if (name == "source-versions") return versions_.SetTarget(header.sourceVersions);
    if (name == "actionsiteepoch") {
        // A new text must be parsed again when asked for.
        header.ResetActionSiteEpoch();
        text_.SetTarget(header.actionSiteEpochText);
        return *textInput_;
    }
    if (name == "x-relevant-when") {
        text_.SetTarget(header.relevance);
        return *textInput_;
    }
    if (name == "sitedisplayname") {
        text_.SetTarget(header.displayName);
        return *textInput_;
    }
    return GetIgnoreDataReceiver();
}
