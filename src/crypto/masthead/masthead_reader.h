#pragma once
// MastheadReader: the stream that reads a masthead's bytes. A signed MIME message is
// split; its signatures go to the checker and its signed content is read as a masthead:
// the header fields into the fields record, the offsets of the parts into the positions.
// At Finish the checker has verified the signatures against the content; authorising a
// signer is the caller's next step. Fields, positions and checker are not owned; Start
// resets the first two, the checker is cleared when the message starts.
// Throws NotASignedMessage, NotAMasthead, RequiredValueWouldOverflow and the MIME
// layer's errors. One stream at a time, on one thread.

#include "crypto/masthead/masthead_fields.h"
#include "crypto/masthead/masthead_header_set_maker.h"
#include "crypto/masthead/masthead_maker.h"
#include "crypto/masthead/masthead_part_locator.h"
#include "crypto/signatures/signature_checker.h"
#include "crypto/signatures/signed_message_maker.h"
#include "data/mime/line_maker.h"
#include "data/mime/message_maker.h"
#include "foundation/pipeline/byte_pipeline.h"

class MastheadReader : public DataReceiver {
public:
    MastheadReader(MastheadFields& fields, MastheadPartPositions& positions,
                   SignatureChecker& checker);
    MastheadReader(const MastheadReader&) = delete;
    MastheadReader& operator=(const MastheadReader&) = delete;

    using DataReceiver::Receive;
    void Start() override;
    void Receive(const char* begin, const char* end) override;
    void Finish() override;

private:
    MastheadFields& fields_;
    MastheadPartPositions& positions_;
    // Each feeds the one declared before it.
    MastheadHeaderSetMaker headers_;
    MastheadPartLocator locator_;
    MessageMaker partMessages_{locator_};
    MastheadMaker entity_{headers_, partMessages_};
    MessageMaker contentMessages_{entity_};
    SignedMessageMaker signedMessage_;
    MessageMaker messages_{signedMessage_};
    LineMaker lines_{messages_};
};
