/*
 * Reads masthead and file list in one row and lets the first decide who may sign the second.
 * Exceptions while reading them are logged and become an empty text; binding, executing and
 * fetching stand outside the try block, so their failures reach the caller.
 */
#include "serverdb/sites/display_site_relevance.h"

#include <optional>
#include <string_view>

#include "crypto/filelists/file_list_reading.h"
#include "crypto/filelists/file_list_signature_policy.h"
#include "crypto/masthead/masthead.h"
#include "crypto/masthead/masthead_signature_policy.h"
#include "data/directories/temporary_file.h"
#include "data/textfiles/text_files.h"
#include "foundation/log/log_line.h"
#include "serverdb/odbc/odbc_parameters.h"
#include "serverdb/odbc/odbc_statement.h"

namespace {

constexpr std::string_view kSelectCurrentFileList =
    "select S.Masthead, B.FieldContents \n"
    "from BLOBFIELDS B, EXTERNAL_OBJECT_DEFS O, SITENAMEMAP S \n"
    "where O.Sitename = B.Sitename \n"
    "and O.Sitename = S.Sitename \n"
    "and O.ID = B.ID \n"
    "and O.IsMendule = B.IsMendule \n"
    "and O.ContentType = 2 \n"
    "and O.Name = '__currentFileList' \n"
    "and S.SiteID = ?";

// A subscribed site may be one the content authority registered or one of the
// deployment's own; every kind's rule ties the signer to the masthead's own fields.
constexpr std::int32_t kSubscribedSiteMastheadFlags =
    kConsumerSiteMasthead | kEnterpriseSiteMasthead | kActionSiteMastheadFlags;

std::string RelevanceOfRow(ODBCStatement& statement) {
    Masthead masthead;
    // Runs before the list is touched: a masthead that fails here throws, and its fields never
    // reach the policy.
    masthead.ReadSigned(statement.GetText(1), kSubscribedSiteMastheadFlags);
    // The list reader takes a file location, so the column's bytes go through a temporary file.
    const SharedTemporaryFile list;
    WriteFileContents(statement.GetBytes(2), list.GetLocation());
    FileListSignaturePolicy policy(FileListSignerRestriction::Off, std::nullopt,
                                   ActionAuthorizationCheck::Off, {});
    // Ties the list's signers to this masthead; it needs the checker of the masthead read above
    // and must precede the reading of the list.
    policy.SetMasthead(*masthead.signatureChecker);
    STDFileList fileList;
    ReadFileListWithPolicy(list.GetLocation(), 0, fileList, policy);
    return fileList.Relevance();
}

void LogFailure(std::uint32_t siteID, std::string_view description) {
    if (!IsLogChannelEnabled("debug")) return;
    LogLine line("debug");
    line << "Unable to get display site level relevance for site " << siteID << ": ";
    WriteSpanToStream(line, description);
}

}  // namespace

std::string GetDisplaySiteRelevance(const ServerDatabase& database, std::uint32_t siteID) {
    ODBCStatement statement(database.GetConnectionHandle());
    // Outlives ExecuteDirect, since ODBC reads a bound parameter's buffer at execution.
    SQLUnsignedIntegerParameter site;
    site.Bind(statement, 1, siteID);
    statement.ExecuteDirect(kSelectCurrentFileList);
    // No row means no current list for this site, which is not a failure and is not logged.
    if (!statement.Fetch()) return {};
    try {
        return RelevanceOfRow(statement);
    } catch (const DebuggableException& failure) {
        LogFailure(siteID, failure.GetMessageText());
    } catch (const std::exception& failure) {
        LogFailure(siteID, failure.what());
    }
    return {};
}
