#pragma once
// The master action site's masthead as the server keeps it in the admin field
// "Masthead", read with its signature checked as the action site's (the deployment's own
// authority must have signed it). The plain load sees the field only when it is not
// marked deleted, the AnyState load in any state. Throws NoSuchAdminFieldException when
// the field is absent, the ODBC exception family for driver failures and the masthead
// reading's exceptions (a refused signature among them); the masthead is reset first and
// must be discarded after a failure. One thread per connection.

#include "crypto/masthead/masthead.h"
#include "serverdb/connection/server_database.h"

void LoadMastheadFromAdminFields(Masthead& masthead, const ServerDatabase& database);
void LoadMastheadFromAdminFieldsAnyState(Masthead& masthead, const ServerDatabase& database);
