#pragma once
// Turns the MIME events of one ".mnd" digest file into content objects: headers become
// fields, digest levels pass their relevance and child evaluation period down to the
// Mendules inside, related Mendules gather their action parts, signed wrappers are read
// through unchecked, their signatures parsed only for the revocation lists they carry
// (which go to the process-wide registry, so crypto must be started). Each complete
// Mendule goes to the handler; a Mendule that fails (in the handler or its description)
// is logged on "critical" and added to the problem report, and the file goes on.
// Handler, report and cancel flag are the caller's and must outlive the receiver; one
// file per receiver, one thread.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "crypto/signatures/signature_collector.h"
#include "data/mime/content_type.h"
#include "data/mime/line_flattener.h"
#include "data/mime/message_part_maker.h"
#include "data/mime/structured_field.h"
#include "data/multipart/message_splitter_factories.h"
#include "data/multipart/signed_message_splitter.h"
#include "data/pipeline/data_tee.h"
#include "foundation/pipeline/pipeline_operations.h"
#include "model/content/database_object.h"
#include "model/digest/header_fields.h"
#include "model/digest/mendule_content_handler.h"
#include "model/digest/mendule_id_receiver.h"
#include "model/digest/site_problems.h"

struct DigestFileContext {
    std::string FileName;
    std::string SiteName;
    std::int32_t SiteID = 0;
    // Set by another thread to stop the read; only read here.
    const volatile std::uint8_t* CancelFlag = nullptr;
};

class MenduleDigestReceiver : public MessagePartReceiver {
public:
    MenduleDigestReceiver(DigestFileContext context, MenduleContentHandler& handler,
                          SiteProblemReport& problems);
    MenduleDigestReceiver(const MenduleDigestReceiver&) = delete;
    MenduleDigestReceiver& operator=(const MenduleDigestReceiver&) = delete;

    void Start(StreamOffset offset) override;
    DataReceiver& StartHeader(StreamOffset offset, std::string_view name) override;
    void EndHeader(StreamOffset) override {}
    LineReceiver& StartBody(StreamOffset offset) override;
    void Finish(StreamOffset offset) override;
    bool StartContainer(StreamOffset offset, ContentTypeCode code) override;
    void EndContainer(StreamOffset offset, ContentTypeCode code) override;
    MessageSplitterFactory& SplitterFactoryFor(ContentTypeCode code) override;
    ContentTypeCode DefaultPartType(ContentTypeCode parent) override;

private:
    // Collects one value, then hands it on at Finish.
    class ValueCollector : public DataReceiver {
    public:
        using DataReceiver::Receive;
        void Start() override { text_.clear(); }
        void Receive(const char* begin, const char* end) override { text_.append(begin, end); }
        void Finish() override { onFinish_(text_); }
        ValueCollector& Then(std::function<void(const std::string&)> onFinish) {
            onFinish_ = std::move(onFinish);
            return *this;
        }

    private:
        std::string text_;
        std::function<void(const std::string&)> onFinish_;
    };

    [[nodiscard]] bool Cancelled() const;
    void StartDigestLevel();
    void ClearMendule();
    void CompleteMendule();
    void ConvertMendule(std::int32_t id);
    void ReportProblem(std::int32_t id, std::string reason);

    DigestFileContext context_;
    MenduleContentHandler& handler_;
    SiteProblemReport& problems_;

    DatabaseObject object_;
    MenduleIdReceiver idReceiver_;
    std::string contentTypeText_;
    std::string typeText_;
    // Why the current Mendule failed before completion (in its description).
    std::optional<std::string> failure_;
    std::string bodyCharset_;

    std::vector<std::vector<std::string>> parentRelevances_;
    std::vector<std::string> childDelays_;
    bool inRelated_ = false;
    bool firstPartToCome_ = false;

    ContentTypeReceiver charsetParser_;
    StructuredFieldMaker charsetFields_{charsetParser_};
    ValueCollector contentTypeCollector_;
    std::optional<DataTee<2>> contentTypeTee_;
    ValueCollector valueCollector_;
    ValueCollector bodyCollector_;
    LineFlattener flattener_{"\n", GetIgnoreDataReceiver()};

    DigestSplitterFactory multipartFactory_;
    RFC822SplitterFactory messageFactory_;
    SignatureCollector signatureChecker_;
    SignedMessageSplitterFactory signedFactory_{signatureChecker_};
};
