/*
 * Turns the exception in flight into either a retry text or a failure text by rethrowing it inside
 * a try block and letting the handlers sort it. Transfer failures are looked up in a table of
 * retryable classes, while plugin failures carry their own message. Stops leave both functions as
 * exceptions, so a caller sees a text only for a real outcome of the attempt.
 */
#include "history/jobthreads/transfer_failures.h"

#include <array>
#include <exception>
#include <string_view>

#include "history/jobthreads/download_plugin.h"
#include "net/restartable/restartable_errors.h"
#include "net/socketclient/socket_client_errors.h"

namespace {

// Pairs the text to report with a test for the class. Plain function pointers let the table be a
// compile-time constant.
struct RetryableClass {
    std::string_view name;
    bool (*matches)(const std::exception& error);
};

template <typename Error>
bool IsA(const std::exception& error) {
    // The pointer form of dynamic_cast yields null on a mismatch instead of throwing. It also
    // accepts classes derived from Error, which is why the order of the table matters.
    return dynamic_cast<const Error*>(&error) != nullptr;
}

// Tried in order: a class comes before its bases, so each failure keeps its own name.
constexpr std::array kRetryableClasses{
    RetryableClass{"Http_err_SOCKET_START", &IsA<Http_err_SOCKET_START>},
    RetryableClass{"Http_err_SOCKET_CREATE", &IsA<Http_err_SOCKET_CREATE>},
    RetryableClass{"Http_err_SOCKET_CONNECT", &IsA<Http_err_SOCKET_CONNECT>},
    RetryableClass{"Http_err_SOCKET_SEND", &IsA<Http_err_SOCKET_SEND>},
    RetryableClass{"Http_err_SOCKET_RECEIVE", &IsA<Http_err_SOCKET_RECEIVE>},
    RetryableClass{"Http_err_SHORT_RESPONSE", &IsA<Http_err_SHORT_RESPONSE>},
    RetryableClass{"Http_err_SSL3", &IsA<Http_err_SSL3>},
    RetryableClass{"Http_err_SOCKET_WSOCK", &IsA<Http_err_SOCKET_WSOCK>},
    RetryableClass{"HttpRestartableBadRangeSpecifier", &IsA<HttpRestartableBadRangeSpecifier>},
    RetryableClass{"HttpRestartableServerBusy", &IsA<HttpRestartableServerBusy>},
    RetryableClass{"HttpRestartableBadHttpStatus", &IsA<HttpRestartableBadHttpStatus>},
    RetryableClass{"HttpRestartableBadContent", &IsA<HttpRestartableBadContent>},
    RetryableClass{"HttpRestartableSizeMismatch", &IsA<HttpRestartableSizeMismatch>},
    RetryableClass{"HttpRestartableHashMismatch", &IsA<HttpRestartableHashMismatch>},
    RetryableClass{"HttpRestartableDiskLimitExceeded", &IsA<HttpRestartableDiskLimitExceeded>},
    RetryableClass{"HttpRestartableDiskFreeExceeded", &IsA<HttpRestartableDiskFreeExceeded>},
    RetryableClass{"Http_err_AuthenticationFailed", &IsA<Http_err_AuthenticationFailed>},
    RetryableClass{"Http_err_PROTOCOL", &IsA<Http_err_PROTOCOL>},
    RetryableClass{"Http_err_MEMORY", &IsA<Http_err_MEMORY>},
    RetryableClass{"Http_err_BAD_SERVERNAME", &IsA<Http_err_BAD_SERVERNAME>},
    RetryableClass{"Http_err_SSL1", &IsA<Http_err_SSL1>},
    RetryableClass{"Http_err_SSL2", &IsA<Http_err_SSL2>},
    RetryableClass{"Http_err_BAD_URL", &IsA<Http_err_BAD_URL>},
    RetryableClass{"Http_err_PROXY_CONNECT", &IsA<Http_err_PROXY_CONNECT>},
    RetryableClass{"Http_err_SOCKET_TIMEOUT", &IsA<Http_err_SOCKET_TIMEOUT>},
};

}  // namespace

void ClassifyTransferFailure(std::string& retryText, std::string& failureText) {
    try {
        // Rethrows the exception that the caller is handling; with none in flight this would end
        // the program through std::terminate.
        throw;
    } catch (const HttpHandlerCANCEL&) {
        // Handled ahead of std::exception so that a stop becomes neither text. A throw from a
        // handler is not caught by the later handlers of the same try.
        throw;
    } catch (const std::exception& error) {
        // The first match wins: a busy server gives "HttpRestartableServerBusy" and the rest of
        // the table is not tried.
        for (const RetryableClass& retryable : kRetryableClasses) {
            if (retryable.matches(error)) {
                retryText = retryable.name;
                return;
            }
        }
        // Reached by standard exceptions outside the table, such as a std::runtime_error; these
        // are not retried.
        failureText = error.what();
    } catch (...) {
        retryText = "Unexpected communications error";
    }
}

void ClassifyPluginFailure(std::string& retryText, std::string& failureText) {
    try {
        throw;
    } catch (const DownloadPluginCanceled&) {
        throw;
    } catch (const DownloadPluginRetryableFailure& error) {
        // Handlers are tried from top to bottom, so the specific plugin classes must stay above
        // std::exception for their own message texts to be used.
        retryText = error.GetMessageText();
    } catch (const DownloadPluginFailure& error) {
        failureText = error.GetMessageText();
    } catch (const std::exception& error) {
        failureText = error.what();
    } catch (...) {
        // Something that is not a standard exception, such as a thrown int, has no message to
        // read, so a fixed text is given.
        retryText = "Unexpected plugin error";
    }
}
