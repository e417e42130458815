/*
 * Both loaders empty the masthead, fetch the field's text and read it under the action site's
 * signature flags; they differ only in whether a field marked deleted is still found.
 */
#include "serverdb/adminfields/admin_field_masthead.h"

#include "crypto/masthead/masthead_signature_policy.h"
#include "serverdb/adminfields/admin_field_names.h"
#include "serverdb/adminfields/admin_fields.h"

void LoadMastheadFromAdminFields(Masthead& masthead, const ServerDatabase& database) {
    masthead.Reset();
    masthead.ReadSigned(ReadAdminField(database, kAdminFieldMasthead), kActionSiteMastheadFlags);
}

void LoadMastheadFromAdminFieldsAnyState(Masthead& masthead, const ServerDatabase& database) {
    masthead.Reset();
    masthead.ReadSigned(ReadAdminFieldAnyState(database, kAdminFieldMasthead),
                        kActionSiteMastheadFlags);
}
