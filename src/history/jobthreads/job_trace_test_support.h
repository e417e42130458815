#pragma once
// Points the job debug trace at a file in a scratch directory (through memory registry
// hives, so no real setting changes) for the life of the object, and reads it back.

#include <filesystem>
#include <string>
#include <vector>

#include "data/settings/subsection_settings.h"
#include "foundation/registry/registry.h"
#include "foundation/registry/registry_hive.h"
#include "testing/file_bytes.h"
#include "testing/scratch_directory.h"

namespace job_trace_test {

class TraceFileOverride {
public:
    TraceFileOverride() : path_(scratch_.Join("trace.txt")) {
        GetClientSubsectionSettings().SetText("_CVNClient_JobThread_DebugOutPath", path_);
    }

    const std::string& Path() const { return path_; }
    bool Exists() const { return std::filesystem::exists(path_); }
    // The traced lines without their "At hh:mm:ss +hhmm " prefix.
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        if (!Exists()) return texts;
        const std::string all = testing_support::ReadBytes(path_);
        std::size_t begin = 0;
        for (std::size_t end; (end = all.find('\n', begin)) != std::string::npos; begin = end + 1) {
            texts.push_back(all.substr(begin + kPrefixLength, end - begin - kPrefixLength));
        }
        return texts;
    }

    static constexpr std::size_t kPrefixLength = 3 + 8 + 1 + 5 + 1;

private:
    MemoryRegistryHive machine_{"HKEY_LOCAL_MACHINE"};
    MemoryRegistryHive user_{"HKEY_CURRENT_USER"};
    RegistryHivesOverride override_{machine_, user_};
    testing_support::ScratchDirectory scratch_;
    std::string path_;
};

}  // namespace job_trace_test
