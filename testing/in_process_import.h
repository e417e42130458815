#pragma once
// The server machine importing its response in this process, so that a test can stand
// file-call doubles under the import (a nearly full volume, a count of writes) or stop it
// at an event of its choosing. Header-only, for the tool's test binary. One test thread.

#include <optional>

#include "foundation/progress/interruptor.h"
#include "foundation/progress/progress_receiver.h"
#include "foundation/registry/registry.h"
#include "foundation/registry/registry_hive.h"
#include "testing/scratch_directory.h"
#include "testing/server_machine_fixture.h"
#include "tool/serverroads/import_response.h"

namespace testing_support {

class InProcessImportTest : public ServerMachineTest {
protected:
    // Imports the fixture's response, unpacking it in the test's temporary folder or in
    // the given one.
    void Import(Interruptor& interruptor,
                const std::optional<std::filesystem::path>& temporary = std::nullopt) {
        IgnoreProgressReceiver progress;
        ImportResponse(FileLocation(Response().string()),
                       FileLocation(temporary.value_or(temporary_.Path()).string()), progress,
                       interruptor);
    }
    void Import() {
        Interruptor never;
        Import(never);
    }

    ScratchDirectory temporary_;

private:
    // The registry files of this test's tool folder. The process keeps the files that
    // the environment named at its first registry access, which was an earlier test's
    // folder when several tests run in one process.
    FileRegistryHive machine_{tool_.Join("registry/machine.reg").string(), "HKEY_LOCAL_MACHINE"};
    FileRegistryHive user_{tool_.Join("registry/user.reg").string(), "HKEY_CURRENT_USER"};
    RegistryHivesOverride hives_{machine_, user_};
};

}  // namespace testing_support
