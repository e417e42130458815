/*
 * Writes one queue row for each site of a propagation run. The insert is prepared once and
 * executed per site with fresh parameter values, and the commit comes after the last row. An
 * exception on the way leaves the function before the commit, so the transaction's destructor ends
 * it without keeping rows.
 */
#include "propagation/propagationrun/pending_propagations.h"

#include <cstdint>
#include <string>

#include "foundation/log/requirement.h"
#include "serverdb/odbc/odbc_parameters.h"
#include "serverdb/odbc/odbc_statement.h"
#include "serverdb/odbc/odbc_transaction.h"

namespace {

constexpr char kInsertPendingPropagation[] =
    "insert into PENDING_PROPAGATIONS ( SiteType, Name ) values ( ?, ? )";

// The site's name in the queue: none for the master action site.
std::string QueuedName(const PropagationSite& site) {
    // There is no default case, so a value outside the enumeration falls out of the switch and
    // reaches the failure below.
    switch (site.GetSiteType()) {
        case PropagationSiteType::MasterActionSite:
            return "";
        case PropagationSiteType::Operator:
            return site.GetOperatorName();
        case PropagationSiteType::Custom:
            return site.GetCustomSiteName().GetName();
        case PropagationSiteType::Mailbox:
            return std::to_string(site.GetMailboxID());
    }
    FailRequirement(__FILE__, __LINE__, "site.IsMasterActionSite()");
}

}  // namespace

void QueuePendingPropagations(const PropagationContext& context) {
    const SQLHDBC connection = context.GetDatabase().GetConnectionHandle();
    ODBCTransaction transaction(connection);
    ODBCStatement statement(connection);
    statement.Prepare(kInsertPendingPropagation);
    // ODBC reads bound parameters when the statement executes, so both holders must live through
    // Execute and are declared outside the loop.
    SQLByteParameter siteType;
    SQLBindCharParameter<128> name;
    for (const PropagationSite& site : context.GetSites().GetSites()) {
        // The enumerator's number is what gets stored, so renumbering the site types would change
        // the meaning of the rows.
        siteType.Bind(statement, 1, static_cast<SQLCHAR>(site.GetSiteType()));
        name.Bind(statement, 2, QueuedName(site));
        statement.Execute();
    }
    transaction.Commit();
}
