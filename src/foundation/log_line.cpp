/*
 * Holds the one installed back end in an atomic pointer; a LogLine gathers text and hands it over
 * in its destructor, to whichever back end is installed at that moment.
 */
#include "foundation/log_line.h"

#include <atomic>

namespace {
std::atomic<LogLineBackEnd*> g_backEnd{nullptr};
}

LogLineBackEnd* SetLogLineBackEnd(LogLineBackEnd* backEnd) { return g_backEnd.exchange(backEnd); }

bool IsLogChannelEnabled(std::string_view channel) {
    LogLineBackEnd* backEnd = g_backEnd.load();
    return backEnd != nullptr && backEnd->IsChannelEnabled(channel);
}

LogLine::LogLine(std::string_view channel) : channel_(channel) {}

LogLine::~LogLine() {
    if (LogLineBackEnd* backEnd = g_backEnd.load()) {
        backEnd->WriteLine(channel_, text_.str());
    }
}
