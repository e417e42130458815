#include "tool/startup/machine_key_check.h"

#include "foundation/files/file_io_error.h"
#include "foundation/registry/data_protection.h"
#include "foundation/registry/registry.h"
#include "foundation/templates/message_template.h"
#include "serverdb/connection/server_database_settings.h"

void CheckMachineKeyForClearPassword(ToolLogger& log) {
    if (!StoredPasswordIsInTheClear()) return;
    try {
        LoadOrMakeMachineKey();
    } catch (const FileIOError&) {
        log.LogError(
            FormatText(LiteralFormatText(
                           "A machine key is needed to obscure the database password stored in "
                           "the clear in {settings}, but it could not be read or made at {key}. "
                           "FERRIO_MACHINE_KEY names another place for it: a file in a folder "
                           "that this user may write to.")
                           .Append(RegistryFilePath(RegistryRoot::LocalMachine))
                           .Append(MachineKeyPath()))
                .view());
        throw;
    }
}
