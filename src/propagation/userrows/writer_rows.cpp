/*
 * Reads custom site writers with one joined query and hands them to a receiver row by row. Short
 * columns are bound to buffers that every fetch refills, while the certificates and signed data
 * are fetched as text for the current row. A row reaches the receiver only after its signed data
 * has been checked against its columns. The map version is the same read with a receiver that
 * files rows by site and user.
 */
#include "propagation/userrows/writer_rows.h"

#include <string>

#include "propagation/userdata/signed_user_rows.h"
#include "serverdb/odbc/odbc_columns.h"

namespace {

// The column order is tied to the Bind positions and the column constants below, so a column added
// or moved here must be renumbered there. The inner join also drops writers that have no USERINFO
// row.
constexpr std::string_view kSelectWriters =
    "select  CSW.Sitename,  \n"
    "        U.MastheadUsername,  \n"
    "        CSW.UserID, \n"
    "        CSW.IsOwner,  \n"
    "        CSW.AuthorizingMasterOperatorID,  \n"
    "        CSW.AuthorizingOwnerID, \n"
    "        CSW.ServerID, \n"
    "        CSW.Certificate, \n"
    "        CSW.SupportingCerts, \n"
    "        CSW.SignedData \n"
    "from    CUSTOM_SITE_WRITERS CSW  \n"
    "        INNER JOIN USERINFO U \n"
    "        on ( CSW.UserID = U.UserID and U.IsDeleted = 0 ) \n"
    "where   CSW.IsDeleted = 0 \n";
// These columns are not bound. They stand after the bound columns 1 to 7 and are read in ascending
// order, which some ODBC drivers require for unbound columns.
constexpr SQLUSMALLINT kCertificateColumn = 8;
constexpr SQLUSMALLINT kSupportingCertificatesColumn = 9;
constexpr SQLUSMALLINT kWriterSignedDataColumn = 10;

using SQLShortColumn = SQLScalarColumn<SQLSMALLINT, SQL_C_SSHORT>;

// Keeps NULL apart from a stored 0, which matters because the signed data check receives the
// result.
std::optional<std::int32_t> Optional(const SQLIntegerColumn& column) {
    if (column.IsNull()) return std::nullopt;
    return column.Value();
}

}  // namespace

void MakeWriterMap::ReceiveRow(const CustomSiteWriterInfo& row) {
    // Assigns the whole record, so certificates are not merged: rows for servers 1 and 2 of one
    // writer leave only server 2.
    writers_[row.siteName.GetName()][row.mastheadUsername] = row;
}

void ReadCustomSiteWriters(const SecureDataContext& context, CustomSiteWriterMap& writers,
                           const ServerDatabase& database) {
    // Clearing comes first, so a read that fails leaves no entries from an earlier read, only the
    // rows delivered before the failure.
    writers.clear();
    MakeWriterMap receiver(writers);
    ReadCustomSiteWriterRows(context, receiver, database);
}

void ReadCustomSiteWriterRows(const SecureDataContext& context,
                              RowReceiver<CustomSiteWriterInfo>& receiver,
                              const ServerDatabase& database) {
    ODBCStatement statement(database.GetConnectionHandle());
    statement.ExecuteDirect(kSelectWriters);
    SQLBindCharColumn<128> siteName;
    SQLBindCharColumn<32> mastheadUsername;
    SQLIntegerColumn userId;
    SQLShortColumn isOwner;
    SQLIntegerColumn authorizingMasterOperatorId;
    SQLIntegerColumn authorizingOwnerId;
    SQLByteColumn serverId;
    siteName.Bind(statement, 1);
    mastheadUsername.Bind(statement, 2);
    userId.Bind(statement, 3);
    isOwner.Bind(statement, 4);
    authorizingMasterOperatorId.Bind(statement, 5);
    authorizingOwnerId.Bind(statement, 6);
    serverId.Bind(statement, 7);
    receiver.Start();
    while (statement.Fetch()) {
        // An invalid name throws here, before the signed data is looked at.
        const CustomSiteName site(siteName.GetText());
        WriterCertificate certificate;
        certificate.isOwner = isOwner.Value() != 0;
        certificate.authorizingMasterOperatorId = Optional(authorizingMasterOperatorId);
        certificate.authorizingOwnerId = Optional(authorizingOwnerId);
        certificate.certificate = statement.GetText(kCertificateColumn);
        certificate.supportingCertificates = statement.GetText(kSupportingCertificatesColumn);
        const std::string signedData = statement.GetText(kWriterSignedDataColumn);
        // The deleted state is passed as a constant because the query selects only rows with
        // IsDeleted = 0.
        CheckWriterSignedData(
            context, signedData, site, certificate.isOwner ? WriterIsOwner::Yes : WriterIsOwner::No,
            WriterIsDeleted::No, userId.Value(), certificate.authorizingMasterOperatorId,
            certificate.authorizingOwnerId);
        CustomSiteWriterInfo writer;
        writer.siteName = site;
        writer.mastheadUsername = mastheadUsername.GetText();
        // The certificate is moved from here, so the check above must have finished using it.
        writer.certificates.emplace(serverId.Value(), std::move(certificate));
        receiver.ReceiveRow(writer);
    }
    receiver.Finish();
}
