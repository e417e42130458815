/*
 * Pushes the signed text through a chain of line and message receivers that gives the signature to
 * a checker and the signed content to a record entity, then lets the authorization policy judge
 * the signers. The record is parsed last, after RequireAuthorizedSignature has returned, so no
 * attribute comes out of content whose signer was refused.
 */
#include "propagation/userdata/signed_data_verification.h"

#include "crypto/signatures/signature_checker.h"
#include "crypto/signatures/signed_message_maker.h"
#include "data/mime/line_maker.h"
#include "data/mime/message_maker.h"
#include "propagation/userdata/secure_data_authorization_policy.h"
#include "propagation/userdata/signed_record_entity.h"

namespace {

void FeedSignedMessage(std::string_view signedData, SignatureChecker& checker,
                       SignedRecordEntity& entity) {
    // Built from the innermost receiver outwards, because a stage is constructed on the one it
    // feeds; the bytes then travel the other way, from lines to entity.
    MessageMaker content(entity);
    SignedMessageMaker signedMessage;
    signedMessage.Initialize(content, checker);
    MessageMaker messages(signedMessage);
    LineMaker lines(messages);
    lines.Start();
    lines.Receive(signedData);
    lines.Finish();
}

}  // namespace

SignedAttributes VerifySignedData(const SecureDataContext& context, std::string_view signedData) {
    SignatureChecker checker;
    AutoX509Stack offered(context.SupportingCertificates());
    if (context.SigningCertificate()) offered.Push(context.SigningCertificate());
    checker.AddCertificates(offered.get());

    SignedRecordEntity entity;
    FeedSignedMessage(signedData, checker, entity);

    SecureDataAuthorizationPolicy policy(context.TrustedCertificates());
    policy.IgnoreValidityPeriod();
    checker.Authorize(policy);
    checker.RequireAuthorizedSignature();
    return ParseSignedAttributeRecord(entity.Record());
}
