#include "tool/startup/machine_key_check.h"

#include "foundation/registry/data_protection.h"
#include "serverdb/connection/server_database_settings.h"

void CheckMachineKeyForClearPassword() {
    // The key's failure is told by the step that reads or makes it (data_protection.cpp).
    if (StoredPasswordIsInTheClear()) LoadOrMakeMachineKey();
}
