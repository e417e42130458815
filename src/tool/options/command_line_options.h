#pragma once
// What the command line asked for, as ParseCommandLine records it: the mode and
// modifier flags, the HTTPS choice, the texts (UTF-8), the optional CA file and
// temporary folder, the numbers with their defaults and the Mendule filter.
// A value owned by the main function for the whole run.

#include <bitset>
#include <cstdint>
#include <optional>
#include <string>

#include "foundation/files/file_location.h"
#include "history/filters/mendule_filter.h"

enum class OptionFlag {
    Run,
    RemoteDir,
    Site,
    CreateFileList,
    File,
    Download,
    CreateManualList,
    CreateFilterList,
    CheckMendule,
    CheckManual,
    Resync,
    Status,
    Cache,
    NoVerify,
    Help,
    HelpFilter,
    Log,
    Temp,
    NoGather,
    AllowEmptySite,
    Fips,
    ReplaceUrl,
    CliGather,
    TlsCipherList,
    // Any of -usehttps, -no-usehttps, -proxy and -cacert.
    TransportGiven,
    // Any Mendule filter option.
    FilterGiven,
    Count,
};

// The mode of the HTTPS settings, by the numbers the network layer expects.
enum class HTTPSChoice : std::int32_t { DoNotUse = 0, Use = 1, NotGiven = 2 };

struct CommandLineOptions {
    bool Has(OptionFlag flag) const { return flags.test(static_cast<std::size_t>(flag)); }
    void Set(OptionFlag flag) { flags.set(static_cast<std::size_t>(flag)); }

    std::bitset<static_cast<std::size_t>(OptionFlag::Count)> flags;
    HTTPSChoice httpsChoice = HTTPSChoice::NotGiven;

    std::string proxy;
    std::string remoteFolder;
    std::string siteListFile;
    // -createfilelist and -file write the same text; the later one is kept.
    std::string fileList;
    std::string manualListFile;
    std::string filterListFile;
    std::string cacheFolder;
    std::string tlsCipherList;

    std::optional<FileLocation> caFile;
    std::optional<FileLocation> temporaryFolder;

    std::int32_t downloadCount = 2;
    std::int32_t timeoutSeconds = 0;
    std::int32_t logRetentionDays = 30;
    std::int32_t debugLogRetentionDays = 10;
    bool skipCacheCheck = false;
    bool debug = false;

    // Filled once per filter option, in order; inactive when none was given.
    MenduleFilter filter;
    // False once parsing stopped at an error.
    bool ok = true;
};
