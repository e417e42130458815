/*
 * Guards every call of the walk on a signature part with Parse: the first InvalidMIMEData silences
 * the part, and the calls after it do nothing until Start opens the next one.
 */
#include "crypto/signatures/signature_collector.h"

#include "data/mime/structured_field.h"
#include "foundation/errors/describe_exception.h"
#include "foundation/log/log_line.h"
#include "foundation/pipeline/pipeline_operations.h"

SignatureCollector::SignatureCollector() { signatureMaker_.Connect(checker_); }

DataReceiver& SignatureCollector::DigestReceiverFor(const ContentTypeReceiver&) {
    // The previous body's lists are in the registry by now.
    checker_.Clear();
    return GetIgnoreDataReceiver();
}

// Absorbs InvalidMIMEData alone; other exceptions pass through to the walk. Once a part has
// failed, messages_ sees neither its remaining lines nor its Finish.
template <typename Call>
void SignatureCollector::SignaturePart::Parse(Call call) {
    if (!readable_) return;
    try {
        call();
    } catch (const InvalidMIMEData&) {
        readable_ = false;
        if (IsLogChannelEnabled("debug")) {
            LogLine("debug") << "Signature part passed over: " << DescribeCurrentException();
        }
    }
}

void SignatureCollector::SignaturePart::Start(StreamOffset offset) {
    // Set before Parse looks at it; otherwise one unreadable part would silence all later ones.
    readable_ = true;
    Parse([&] { messages_.Start(offset); });
}

void SignatureCollector::SignaturePart::ReceiveText(const char* begin, const char* end) {
    Parse([&] { messages_.ReceiveText(begin, end); });
}

void SignatureCollector::SignaturePart::ReceiveLineBreak(StreamOffset begin, StreamOffset end) {
    Parse([&] { messages_.ReceiveLineBreak(begin, end); });
}

void SignatureCollector::SignaturePart::Finish(StreamOffset offset) {
    Parse([&] { messages_.Finish(offset); });
}
