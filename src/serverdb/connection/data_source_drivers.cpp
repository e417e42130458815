/*
 * Answers two questions from the ODBC configuration: it walks the driver manager's list of data
 * sources until a name matches and looks for "DXQ" in the driver description beside it, and it
 * looks up one driver's entry in odbcinst.ini.
 */
#include "serverdb/connection/data_source_drivers.h"

#include <odbcinst.h>

#include "serverdb/odbc/odbc_handles.h"
#include "serverdb/odbc/wide_text.h"

bool IsDXQDataSource(std::string_view dataSourceName) {
    const auto environment = MakeSharedODBCEnvironment(SQL_OV_ODBC3);
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    for (;;) {
        SQLWCHAR name[33] = {};
        SQLWCHAR description[33] = {};
        SQLSMALLINT nameLength = 0;
        SQLSMALLINT descriptionLength = 0;
        const SQLRETURN code = SQLDataSourcesW(environment->Get(), direction, name, 33, &nameLength,
                                               description, 33, &descriptionLength);
        // The end of the list and a failed call both end the search with false, so an undefined
        // data source counts as not DXQ.
        if (code != SQL_SUCCESS && code != SQL_SUCCESS_WITH_INFO) return false;
        direction = SQL_FETCH_NEXT;
        const auto text = [](const SQLWCHAR* units) {
            std::u16string_view view(reinterpret_cast<const char16_t*>(units));
            return UTF8FromWide(view);
        };
        if (text(name) == dataSourceName) {
            return text(description).find("DXQ") != std::string::npos;
        }
    }
}

NativeClient FindNativeClientDriver() {
    char value[512] = {};
    const int length = SQLGetPrivateProfileString("SQL Server Native Client 11.0", "Driver", "",
                                                  value, sizeof value, "odbcinst.ini");
    return length > 0 && value[0] != '\0' ? NativeClient::Installed : NativeClient::Absent;
}
