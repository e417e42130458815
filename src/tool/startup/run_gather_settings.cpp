/*
 * Turns a run's options and network settings into the settings of a gather.
 */
#include "tool/startup/run_gather_settings.h"

#include <cstdint>

#include "tool/options/verbose_switch.h"

// Verbosity comes from IsVerbose(), not from the run's options, so the switch has to be set before
// this call.
GatherSettings MakeGatherSettings(const ToolRun& run, const NetworkSettings& network) {
    const CommandLineOptions& options = run.options;
    return GatherSettings{
        .proxy = network.proxy,
        .https = network.https,
        .timeoutSeconds = static_cast<std::uint32_t>(options.timeoutSeconds),
        .verbose = IsVerbose() ? GatherVerbose::On : GatherVerbose::Off,
        .debug = options.debug ? GatherDebug::On : GatherDebug::Off,
        .temporaryRoot = options.temporaryFolder,
    };
}
