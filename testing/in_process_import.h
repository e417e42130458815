#pragma once
// The server machine importing its response in this process, so that a test can stand
// file-call doubles under the import (a nearly full volume, a count of writes) or stop it
// at an event of its choosing. Header-only, for the tool's test binary. One test thread.

#include <optional>

#include "foundation/progress/interruptor.h"
#include "foundation/progress/progress_receiver.h"
#include "testing/scoped_environment.h"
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
        const ScopedEnvironment registry("FERRIO_REGISTRY_DIR",
                                         tool_.Join("registry").string().c_str());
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
};

}  // namespace testing_support
