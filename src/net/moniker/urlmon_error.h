#pragma once
// The refusals of the URL-moniker sender, one class per condition, all caught as
// URLMonError. Transfer failures are curl::Error instead.

#include <string_view>

#include "foundation/base/debuggable_exception.h"

class URLMonError : public ExceptionPL {
protected:
    explicit URLMonError(std::string_view message) : ExceptionPL(UTF8Message{message}) {}
};

// "The URL has no protocol"
class URLMonNoProtocol : public URLMonError {
public:
    URLMonNoProtocol() : URLMonError("The URL has no protocol") {}
};

// "The only supported protocols are http, https, and ftp"
class URLMonUnsupportedProtocol : public URLMonError {
public:
    URLMonUnsupportedProtocol()
        : URLMonError("The only supported protocols are http, https, and ftp") {}
};

// "Invalid URLMon URL"
class URLMonInvalidURL : public URLMonError {
public:
    URLMonInvalidURL() : URLMonError("Invalid URLMon URL") {}
};

// "URLMon post data too big"
class URLMonPostDataTooBig : public URLMonError {
public:
    URLMonPostDataTooBig() : URLMonError("URLMon post data too big") {}
};

// "URLMon response head too big": the head passed the sender's bound.
class URLMonResponseHeadTooBig : public URLMonError {
public:
    URLMonResponseHeadTooBig() : URLMonError("URLMon response head too big") {}
};
