/*
 * Checks how the list's address is built and runs the download against a local loopback server.
 * The server tests look at the parsed result, the request as the server received it and the
 * temporary folder afterwards. They cover one successful fetch and one answered with status 404.
 */
#include "history/webui/webui_list_download.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "net/http/unexpected_http_response.h"
#include "testing/loopback_content_server.h"
#include "testing/scoped_environment.h"
#include "testing/scratch_directory.h"

namespace {

using testing_support::FindField;

TEST(WebUIListDownloadTest, TheListLiesAtItsFixedPathOnTheServer) {
    // A server without a path, with a bare slash and with a path of its own must all give the same
    // address.
    for (const char* server :
         {"https://download.test", "https://download.test/", "https://download.test/old/path"}) {
        SCOPED_TRACE(server);
        EXPECT_EQ(MakeWebUISiteListAddress(server),
                  "https://download.test/download/webui/webui-urls.inf");
    }
}

class WebUIListDownloadServerTest : public ::testing::Test {
protected:
    // Temporary files go to the scratch folder, where the test sees what is left.
    testing_support::ScratchDirectory temporary_;
    // Declared after temporary_ because its initializer reads that folder's path, and members are
    // built in declaration order.
    testing_support::ScopedEnvironment tmpdir_{"TMPDIR", temporary_.Path().c_str()};
    testing_support::LoopbackContentServer server_;
    const HTTPSConfig https_{};
};

TEST_F(WebUIListDownloadServerTest, FetchesTheListWithoutCachesAndParsesIt) {
    // The last line has no line end, so the check on "Patches" also shows that an unterminated
    // final line is read.
    server_.ServeBytes(std::string(kWebUISiteListPath),
                       "[common]\r\nAudit=http://h/audit\r\n[Patch]\r\nPatches=http://h/p");
    const WebUISiteList list = LoadWebUISiteList(MakeWebUISiteListAddress(server_.Url("/")),
                                                 nullptr, https_, WebUIVerbose::Off);
    // The maps run from URL to name, the reverse of the name=URL order in the text.
    EXPECT_EQ(list.CommonSites().at("http://h/audit"), "Audit");
    EXPECT_EQ(list.Sections().at("Patch").at("http://h/p"), "Patches");

    const std::vector<testing_support::RecordedRequest> requests = server_.Requests();
    // Stops the test unless exactly one request was recorded, since the checks below index the
    // first.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].target, kWebUISiteListPath);
    EXPECT_EQ(FindField(requests[0].headers, "Pragma"), "no-cache");
    EXPECT_EQ(FindField(requests[0].headers, "Cache-Control"), "no-cache");
    EXPECT_EQ(FindField(requests[0].headers, "User-Agent"), "FerrioCLI 9.5.13.130");
    EXPECT_TRUE(std::filesystem::is_empty(temporary_.Path())) << "the downloaded list is removed";
}

TEST_F(WebUIListDownloadServerTest, AFailedDownloadLeavesNoFileBehind) {
    // The error answer carries a body, so there is content that could have been left in a file.
    server_.ServeBytes(std::string(kWebUISiteListPath), "gone", {.status = 404});
    EXPECT_THROW(static_cast<void>(LoadWebUISiteList(MakeWebUISiteListAddress(server_.Url("/")),
                                                     nullptr, https_, WebUIVerbose::Off)),
                 UnexpectedHTTPResponse);
    // The exception has left LoadWebUISiteList by now, so its temporary file must be gone on this
    // path as well.
    EXPECT_TRUE(std::filesystem::is_empty(temporary_.Path()));
}

}  // namespace
