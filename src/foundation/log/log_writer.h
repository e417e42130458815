#pragma once
// A destination of log lines: it says which channels it takes, formats each line when
// it is emitted, and later writes the formatted lines in batches. The log manager calls
// it under its own lock (formatting) or from one flushing thread at a time (writing).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/log/client_address.h"

// The structured fields of a categorised (audit) line; the codes are explained where
// the writer turns them into text. Every member has a default, so that designated
// initialisers may leave any of them out.
struct CategorisedLineFields {
    int versionFlag = 0;
    int priority = 0;
    std::string user{};
    int eventSource = 0;
    int eventLabel = 0;
    int eventType = 0;
    std::optional<ClientAddress> address{};
};

class LogWriter {
public:
    virtual ~LogWriter() = default;
    virtual bool IsChannelEnabled(std::string_view channel) = 0;
    virtual std::string FormatLine(std::string_view channel, std::string_view message) = 0;
    // Writers without a categorised format answer "Not implemented ... ".
    virtual std::string FormatCategorisedLine(std::string_view channel,
                                              const CategorisedLineFields& fields,
                                              std::string_view message);
    // Writes the lines, in order, as they are.
    virtual void WriteLines(const std::vector<std::string>& lines) = 0;
};
