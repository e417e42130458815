#pragma once
// Reads USERINFO rows. Each row's signed data is checked before the row is delivered;
// the first row that fails ends the read with its exception (the rows before it stay
// delivered), as do the ODBC layer's exceptions. The statement's connection and the
// context must outlive the call. One thread at a time.

#include <string_view>

#include "propagation/userdata/secure_data_context.h"
#include "propagation/users/user_info.h"
#include "serverdb/connection/server_database.h"
#include "serverdb/odbc/odbc_statement.h"
#include "serverdb/sites/row_receiver.h"

// Fills a map owned by the caller; a later row of the same masthead user name (ASCII
// case ignored) replaces the earlier one.
class MakeUserMap : public RowReceiver<UserInfo> {
public:
    explicit MakeUserMap(UserMap& users) : users_(users) {}
    void Start() override {}
    void ReceiveRow(const UserInfo& row) override;
    void Finish() override {}

private:
    UserMap& users_;
};

// The users that are not deleted, added to the map.
void ReadUsers(const SecureDataContext& context, const ServerDatabase& database, UserMap& users);

// The rows that meet the condition (SQL text after "where").
void ReadUserRows(const SecureDataContext& context, ODBCStatement& statement,
                  std::string_view condition, RowReceiver<UserInfo>& receiver);
