/*
 * Throws real exceptions and hands them to the two classifiers from inside a catch handler, as a
 * job would. Tables of rows give the exception to raise and both expected texts, and one shared
 * helper runs them. Stops are tested apart from the tables, because they come out of the
 * classifier as exceptions and not as texts.
 */
#include "history/jobthreads/transfer_failures.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "history/jobthreads/download_plugin.h"
#include "net/restartable/restartable_errors.h"
#include "net/socketclient/socket_client_errors.h"

namespace {

// One row of a table. An empty retry or failure text means that the classifier must leave that
// string alone.
struct FailureCase {
    std::string thrown;  // names the row
    std::function<void()> raise;
    std::string retry;
    std::string failure;
};

template <typename Error>
FailureCase Retried(std::string name) {
    // The name serves both as the row's label and as the expected retry text. The lambda needs no
    // capture, since the class to throw is fixed by the template argument.
    return {name, [] { throw Error(); }, name, ""};
}

using Classifier = void (*)(std::string&, std::string&);

void ExpectClassified(Classifier classify, const std::vector<FailureCase>& cases) {
    for (const FailureCase& row : cases) {
        SCOPED_TRACE(row.thrown);
        // Fresh strings for each row, so a text left from the row before cannot pass for a result.
        std::string retry;
        std::string failure;
        try {
            row.raise();
        } catch (...) {
            // The call has to stand inside the handler, because the classifier rethrows the
            // current exception to examine it.
            classify(retry, failure);
        }
        EXPECT_EQ(retry, row.retry);
        EXPECT_EQ(failure, row.failure);
    }
}

// A class placed after one of its bases in the classifier's table would be reported under the
// base's name and fail its row here. The last three rows cover what the table does not list: two
// standard exceptions, which fail with their what(), and an int, which is a retry. The chunked row
// takes its expected text from a fresh object, so the test does not depend on the wording.
TEST(TransferFailuresTest, EachTransportFailureIsARetryUnderItsOwnClassName) {
    ExpectClassified(
        &ClassifyTransferFailure,
        {
            Retried<Http_err_SOCKET_START>("Http_err_SOCKET_START"),
            Retried<Http_err_SOCKET_CREATE>("Http_err_SOCKET_CREATE"),
            Retried<Http_err_SOCKET_CONNECT>("Http_err_SOCKET_CONNECT"),
            Retried<Http_err_SOCKET_SEND>("Http_err_SOCKET_SEND"),
            Retried<Http_err_SOCKET_RECEIVE>("Http_err_SOCKET_RECEIVE"),
            Retried<Http_err_SHORT_RESPONSE>("Http_err_SHORT_RESPONSE"),
            Retried<Http_err_SSL3>("Http_err_SSL3"),
            Retried<Http_err_SOCKET_WSOCK>("Http_err_SOCKET_WSOCK"),
            Retried<HttpRestartableBadRangeSpecifier>("HttpRestartableBadRangeSpecifier"),
            Retried<HttpRestartableServerBusy>("HttpRestartableServerBusy"),
            Retried<HttpRestartableBadHttpStatus>("HttpRestartableBadHttpStatus"),
            Retried<HttpRestartableBadContent>("HttpRestartableBadContent"),
            Retried<HttpRestartableSizeMismatch>("HttpRestartableSizeMismatch"),
            Retried<HttpRestartableHashMismatch>("HttpRestartableHashMismatch"),
            Retried<HttpRestartableDiskLimitExceeded>("HttpRestartableDiskLimitExceeded"),
            Retried<HttpRestartableDiskFreeExceeded>("HttpRestartableDiskFreeExceeded"),
            Retried<Http_err_AuthenticationFailed>("Http_err_AuthenticationFailed"),
            Retried<Http_err_PROTOCOL>("Http_err_PROTOCOL"),
            Retried<Http_err_MEMORY>("Http_err_MEMORY"),
            Retried<Http_err_BAD_SERVERNAME>("Http_err_BAD_SERVERNAME"),
            Retried<Http_err_SSL1>("Http_err_SSL1"),
            Retried<Http_err_SSL2>("Http_err_SSL2"),
            Retried<Http_err_BAD_URL>("Http_err_BAD_URL"),
            Retried<Http_err_PROXY_CONNECT>("Http_err_PROXY_CONNECT"),
            Retried<Http_err_SOCKET_TIMEOUT>("Http_err_SOCKET_TIMEOUT"),
            {"runtime_error", [] { throw std::runtime_error("disk on fire"); }, "", "disk on fire"},
            {"chunked answer outside the list", [] { throw Http_err_CHUNKED_TRANSFER(); }, "",
             Http_err_CHUNKED_TRANSFER().what()},
            {"int", [] { throw 42; }, "Unexpected communications error", ""},
        });
}

// The same runtime_error and int as in the transfer table show that both classifiers treat
// unlisted exceptions alike, apart from the wording of the fixed retry text.
TEST(TransferFailuresTest, PluginFailuresGiveTheirMessages) {
    ExpectClassified(
        &ClassifyPluginFailure,
        {
            {"retryable", [] { throw DownloadPluginRetryableFailure(UTF8Message{"try later"}); },
             "try later", ""},
            {"failure", [] { throw DownloadPluginFailure(UTF8Message{"broken"}); }, "", "broken"},
            {"runtime_error", [] { throw std::runtime_error("disk on fire"); }, "", "disk on fire"},
            {"int", [] { throw 42; }, "Unexpected plugin error", ""},
        });
}

TEST(TransferFailuresTest, StopsPassThroughUnchanged) {
    std::string retry;
    std::string failure;
    auto classifyTransfer = [&] {
        try {
            throw HttpHandlerCANCEL();
        } catch (...) {
            // The stop is thrown again from within this handler, so it leaves the lambda and
            // reaches EXPECT_THROW.
            ClassifyTransferFailure(retry, failure);
        }
    };
    auto classifyPlugin = [&] {
        try {
            throw DownloadPluginCanceled();
        } catch (...) {
            ClassifyPluginFailure(retry, failure);
        }
    };
    EXPECT_THROW(classifyTransfer(), HttpHandlerCANCEL);
    EXPECT_THROW(classifyPlugin(), DownloadPluginCanceled);
    // The joined text is empty only if both strings are, so one check covers both texts after both
    // classifiers.
    EXPECT_EQ(retry + failure, "");
}

}  // namespace
