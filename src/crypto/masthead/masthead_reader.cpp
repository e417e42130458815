/*
 * Clears the caller's record and positions at each start, then passes the bytes into the chain of
 * receivers that fills them.
 */
#include "crypto/masthead/masthead_reader.h"

MastheadReader::MastheadReader(MastheadFields& fields, MastheadPartPositions& positions,
                               SignatureChecker& checker)
    : fields_(fields), positions_(positions) {
    signedMessage_.Initialize(contentMessages_, checker);
}

void MastheadReader::Start() {
    fields_ = MastheadFields{};
    headers_.SetTarget(fields_, kSupportedMastheadVersion);
    locator_.Reset(positions_);
    // Comes last, so that the targets are set before the chain runs.
    lines_.Start();
}

void MastheadReader::Receive(const char* begin, const char* end) { lines_.Receive(begin, end); }

void MastheadReader::Finish() { lines_.Finish(); }
