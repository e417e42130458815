#pragma once
// Reading and writing the server's administrative fields (ADMINFIELDS: FieldName,
// FieldContents, IsDeleted). The plain reads see fields not marked deleted, the
// AnyState reads every field. Driver failures throw the ODBC exception family; a
// required field that is absent throws NoSuchAdminFieldException. One thread per
// connection.

#include <sql.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/base/debuggable_exception.h"
#include "serverdb/connection/server_database.h"

class NoSuchAdminFieldException : public ExceptionPL {
public:
    explicit NoSuchAdminFieldException(std::string_view name);
};

// Field names ordered and compared without regard to ASCII case.
struct AdminFieldNameLess {
    bool operator()(std::string_view a, std::string_view b) const;
};
using AdminFieldMap = std::map<std::string, std::string, AdminFieldNameLess>;

[[nodiscard]] std::optional<std::string> SelectAdminFieldContents(SQLHDBC connection,
                                                                  std::string_view name);
[[nodiscard]] std::optional<std::string> SelectAdminFieldContentsAnyState(SQLHDBC connection,
                                                                          std::string_view name);
[[nodiscard]] std::string ReadAdminFieldContents(const ServerDatabase& database,
                                                 std::string_view name);
[[nodiscard]] std::string ReadAdminFieldContentsAnyState(const ServerDatabase& database,
                                                         std::string_view name);
[[nodiscard]] std::string ReadAdminField(const ServerDatabase& database, int id);
[[nodiscard]] std::string ReadAdminFieldAnyState(const ServerDatabase& database, int id);
[[nodiscard]] std::optional<std::string> ReadAdminFieldOptional(SQLHDBC connection, int id);

// The fields not marked deleted; of names equal but for case, the later row wins.
[[nodiscard]] AdminFieldMap ReadAllAdminFields(const ServerDatabase& database);
// The fields whose names begin with "Z:" (exactly), under their names without it.
[[nodiscard]] AdminFieldMap ReadPrefixedAdminFields(const ServerDatabase& database);

void UpdateAdminField(const ServerDatabase& database, std::string_view name,
                      std::string_view contents);
void UpdateAdminFieldById(const ServerDatabase& database, int id, std::string_view contents);
