#pragma once
// Carries out a handler's GET over the URL-moniker sender: the handler gives the URL and
// extra request headers and receives status, head and body, and its CheckInterrupt
// stops the exchange. The back-channel flag sent along is the state the handler's
// previous response left. Every exception of the handler and of the sender passes out
// unchanged. One thread.

#include "net/handlers/http_handler.h"
#include "net/http/http_request_options.h"

void DriveHandlerOverURLMoniker(HttpHandlerBase& handler, const HTTPSTextFields& textFields);

// Drives the handler with empty text fields and then clears the caller's failure flag;
// an exception leaves the flag as it was.
enum class RequestFailure { None, Failed };
void RequestWithURLMoniker(HttpHandlerBase& handler, RequestFailure& failure);
