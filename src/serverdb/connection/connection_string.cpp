/*
 * Builds the string from left to right: the data source or driver and server, then the login, the
 * database and the optional attributes. Three choices steer it: whether the back end is DXQ,
 * whether a data source name is used, and whether the native client is installed.
 */
#include "serverdb/connection/connection_string.h"

#include "serverdb/odbc/connection_string_value.h"

std::string BuildConnectionString(const ServerDatabaseSettings& settings,
                                  NativeClient nativeClient) {
    const bool isDXQ = settings.isDXQ == 1;
    const bool native = nativeClient == NativeClient::Installed;
    const bool byDataSourceName = settings.useDataSourceName == DataSourceUse::DataSourceName;
    // Needs a user as well: a DXQ database without one gets the driver form and IPC instead.
    const bool dataSourceWithDatabase =
        settings.useDataSourceWithDatabase == DXQDataSourceUse::DataSourceWithDatabase && isDXQ &&
        !settings.user.empty();

    std::string text;
    if (byDataSourceName) {
        text = "DSN=" + settings.dataSourceName;
    } else if (!dataSourceWithDatabase) {
        if (isDXQ) {
            text =
                "Driver={Norlund DXQ ODBC Driver - DXQCOPY1};CurrentSchema=DBO;"
                "CurrentFunctionPath=DBO;Hostname=";
        } else if (native) {
            text = "Driver={SQL Server Native Client 11.0};Server=";
        } else {
            text = "Driver=SQL Server;Server=";
        }
        text += settings.server;
        // Here the port joins the server after a comma, as in "Server=db1,1433"; for DXQ it
        // becomes an attribute of its own further down.
        if (!isDXQ && !settings.port.empty()) text += "," + settings.port;
    } else {
        // The database name serves as the data source name here, which is why no Database or Port
        // attribute follows.
        text = "DSN=" +
               (settings.databaseName.empty() ? std::string("CVENT") : settings.databaseName) +
               ";CurrentSchema=DBO;CurrentFunctionPath=DBO";
    }

    if (!settings.user.empty()) {
        text += ";UID=" + QuoteConnectionStringValue(settings.user) +
                ";PWD=" + QuoteConnectionStringValue(settings.password);
    } else if (isDXQ) {
        text += ";Protocol=IPC";
    } else if (native && !byDataSourceName) {
        // Without a user, server "db1" and no port or database name give "Driver={SQL Server
        // Native Client 11.0};Server=db1;Trusted_Connection=yes;Database=CVEnterprise".
        text += ";Trusted_Connection=yes";
    }

    if (!dataSourceWithDatabase) {
        if (!settings.databaseName.empty()) {
            // A given name is added even to a data source; the defaults below are not, which
            // leaves the choice to the data source.
            text += ";Database=" + settings.databaseName;
        } else if (!byDataSourceName) {
            text += isDXQ ? ";Database=CVENT" : ";Database=CVEnterprise";
        }
        if (isDXQ && !settings.port.empty()) text += ";Port=" + settings.port;
    }
    if (!settings.applicationName.empty()) text += ";APP=" + settings.applicationName;
    if (!settings.instance.empty()) text += ";Instance=" + settings.instance;
    if (!settings.extraAttributes.empty()) text += ";" + settings.extraAttributes;
    return text;
}
