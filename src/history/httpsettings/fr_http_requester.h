#pragma once
// The download jobs' requester: an OwnedSenderHTTPRequester that writes ">>FRHTTPRequester"
// to the "debug" channel before each exchange and "<<FRHTTPRequester" after a successful
// one (a failing exchange propagates its exception without the closing line). One thread
// at a time.

#include "history/httpsettings/owned_sender_http_requester.h"

class FRHTTPRequester : public OwnedSenderHTTPRequester {
public:
    using OwnedSenderHTTPRequester::OwnedSenderHTTPRequester;

    void Request(const HTTPExchange& exchange) override;
};
