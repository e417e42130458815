#pragma once
// The gather's requester: one sender over its own copy of the options given at
// construction, reused for every request of one gather so that the non-client files and
// diffs can share a kept-alive connection. Exceptions are the sender's and
// PerformHTTPRequest's. One thread at a time.

#include "history/httpsettings/owned_sender_http_requester.h"

class FerrioHTTPRequester : public OwnedSenderHTTPRequester {
public:
    using OwnedSenderHTTPRequester::OwnedSenderHTTPRequester;
};
