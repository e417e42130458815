/*
 * Turns the events of a MIME reader into analysis properties. One object receives both the outer
 * message and each part's message: StartPart returns a message maker connected back to this
 * object, so Start, StartHeader and StartBody run at both levels and inPart_ tells them apart.
 * Header values and body lines gather in shared strings, which StartPart clears and EndPart turns
 * into a property.
 */
#include "model/analysis/analysis_template_receiver.h"

#include "data/mime/line_maker.h"
#include "foundation/grammar/interval_language.h"
#include "foundation/pipeline/pipeline_operations.h"
#include "foundation/text/ascii_case.h"
#include "foundation/text/numerals.h"
#include "model/utility/sorted_name_table.h"

namespace {

using PartText = AnalysisTemplateReceiver::PartText;

constexpr std::size_t kInitialRoom = 256;
// Compared exactly, like the table below, so header names have to arrive here in lower case.
constexpr std::string_view kContentTypeHeader = "content-type";

// Sorted by name for the binary search.
constexpr NamedValue<PartText> kTextHeaders[] = {
    {"subject", PartText::Subject},
    {"x-keep-statistics", PartText::KeepStatistics},
    {"x-property-id", PartText::PropertyID},
    {"x-relevance-evaluation-period", PartText::EvaluationPeriod},
};
// A row added out of order stops the build instead of making the binary search miss names.
static_assert(IsSortedNameTable<PartText>(kTextHeaders));

// Computed on first use: the type tables belong to another file's static initialisation.
ContentTypeCode PropertyBodyCode() {
    static const ContentTypeCode code =
        ContentTypeCodeOf("application", "x-corvane-itclient-property");
    return code;
}

}  // namespace

AnalysisTemplateReceiver::AnalysisTemplateReceiver(std::vector<AnalysisProperty>& output)
    : output_(&output) {
    for (std::string* text :
         {&subject_, &propertyID_, &evaluationPeriod_, &keepStatistics_, &relevance_}) {
        text->reserve(kInitialRoom);
    }
    partMessage_.Connect(static_cast<MessageReceiver&>(*this));
}

std::string& AnalysisTemplateReceiver::TextOf(PartText text) {
    switch (text) {
        case PartText::Subject:
            return subject_;
        case PartText::PropertyID:
            return propertyID_;
        case PartText::EvaluationPeriod:
            return evaluationPeriod_;
        case PartText::KeepStatistics:
            break;
    }
    return keepStatistics_;
}

void AnalysisTemplateReceiver::Start(StreamOffset) {
    // A message without a content type counts as plain text. Without this reset, such a part would
    // keep the type of the message before it.
    contentType_.Reset(ContentTypeCodes::kTextPlain);
}

DataReceiver& AnalysisTemplateReceiver::StartHeader(StreamOffset, std::string_view name) {
    if (name == kContentTypeHeader) return contentTypeField_;
    if (const PartText* text = LookupSortedNameTable<PartText>(kTextHeaders, name)) {
        // One string receiver serves all these headers and is pointed at another string each time.
        // The outer message's subject lands in subject_ too, until StartPart clears it.
        return header_.SetTarget(TextOf(*text));
    }
    return GetIgnoreDataReceiver();
}

LineReceiver& AnalysisTemplateReceiver::StartBody(StreamOffset) {
    // The headers come before the body, so the content type is settled by now.
    const ContentTypeCode code = contentType_.GetCode();
    // Splitting a part's body would reconnect the splitter that is delivering it.
    if (code == ContentTypeCodes::kMultipartRelated && !inPart_) {
        return multipart_.Connect(contentType_.GetBoundary(),
                                  static_cast<MultipartReceiver&>(*this));
    }
    // Only this type fills relevance_; a part of another type can still give a property, with an
    // empty relevance.
    if (code == PropertyBodyCode()) return relevanceLines_.Connect(relevanceText_);
    return GetIgnoreLineReceiver();
}

LineReceiver& AnalysisTemplateReceiver::StartPart(StreamOffset) {
    // Headers missing from this part must read as empty, not as the values of the part before.
    for (std::string* text :
         {&subject_, &propertyID_, &evaluationPeriod_, &keepStatistics_, &relevance_}) {
        text->clear();
    }
    inPart_ = true;
    return partMessage_;
}

void AnalysisTemplateReceiver::EndPart(StreamOffset) {
    inPart_ = false;
    // A part without a property ID is dropped whole, so its other values are not even parsed.
    if (propertyID_.empty()) return;
    AnalysisProperty property;
    if (!evaluationPeriod_.empty())
        property.EvaluationPeriod = ParseTimeInterval(evaluationPeriod_);
    property.KeepStatistics = EqualIgnoringCase(keepStatistics_, "true");
    // The ID is read as unsigned and then cast, so 4294967295 becomes -1. A throw here or from the
    // interval above comes before push_back, so the failing part adds nothing.
    property.ID = static_cast<std::int32_t>(ParseDecimalUInt32(propertyID_));
    // Copied, not moved, as the header and body receivers go on writing into these same strings
    // for the next part.
    property.Name = subject_;
    property.Relevance = relevance_;
    output_->push_back(std::move(property));
}

void ReadAnalysisTemplate(std::string_view text, std::vector<AnalysisProperty>& properties) {
    // Each stage refers to the one declared before it, so the receiver has to outlive the message
    // maker, and that the line maker.
    AnalysisTemplateReceiver receiver(properties);
    MessageMaker message(static_cast<MessageReceiver&>(receiver));
    LineMaker lines(message);
    lines.Start();
    lines.Receive(text.data(), text.data() + text.size());
    lines.Finish();
}
