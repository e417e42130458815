#pragma once
// Reads an analysis template: the top-level multipart/related body is split into parts,
// and each part with an "x-property-id" header appends one AnalysisProperty to the
// caller's list (which must outlive the receiver). A part body that is itself multipart
// is not split again. A bad property ID throws NotANumeral or NumeralTooLarge, a bad
// evaluation period ParsingFailure, malformed MIME the MIME readers' exceptions;
// properties appended before stay in the list. One stream on one thread at a time.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/mime/content_type.h"
#include "data/mime/line_flattener.h"
#include "data/mime/message_maker.h"
#include "data/mime/message_receiver.h"
#include "data/mime/structured_field.h"
#include "data/multipart/multipart_maker.h"
#include "data/multipart/multipart_receiver.h"
#include "data/pipeline/data_appenders.h"
#include "foundation/time/date_time.h"
#include "model/records/null_or.h"

struct AnalysisProperty {
    friend bool operator==(const AnalysisProperty&, const AnalysisProperty&) = default;

    std::int32_t ID = 0;
    std::string Name;
    // The body lines of an application/x-corvane-itclient-property part, joined by a blank.
    std::string Relevance;
    NullOr<TimeInterval> EvaluationPeriod;
    bool KeepStatistics = false;
};

class AnalysisTemplateReceiver : public MessageReceiver, public MultipartReceiver {
public:
    explicit AnalysisTemplateReceiver(std::vector<AnalysisProperty>& output);
    AnalysisTemplateReceiver(const AnalysisTemplateReceiver&) = delete;
    AnalysisTemplateReceiver& operator=(const AnalysisTemplateReceiver&) = delete;

    // Both roles: forget the content type of the message before.
    void Start(StreamOffset offset) override;
    DataReceiver& StartHeader(StreamOffset offset, std::string_view name) override;
    void EndHeader(StreamOffset) override {}
    LineReceiver& StartBody(StreamOffset offset) override;
    void Finish(StreamOffset) override {}

    LineReceiver& StartPart(StreamOffset offset) override;
    void EndPart(StreamOffset offset) override;

    // The part texts under the header names that fill them.
    enum class PartText { Subject, PropertyID, EvaluationPeriod, KeepStatistics };

private:
    std::string& TextOf(PartText text);

    std::vector<AnalysisProperty>* output_;
    ContentTypeReceiver contentType_;
    StructuredFieldMaker contentTypeField_{contentType_};
    MultipartMaker multipart_;
    MessageMaker partMessage_;
    bool inPart_ = false;
    std::string subject_;
    std::string propertyID_;
    std::string evaluationPeriod_;
    std::string keepStatistics_;
    std::string relevance_;
    StringReceiver header_;
    StringReceiver relevanceText_{relevance_};
    LineFlattener relevanceLines_{" ", relevanceText_};
};

// Sends the whole template text through a line maker and a message maker into a
// receiver that appends to `properties`.
void ReadAnalysisTemplate(std::string_view text, std::vector<AnalysisProperty>& properties);
