/*
 * Keeps a set of taken channels and a growing list of lines behind one mutex, which is never held
 * while calling out, so the manager may call in under its own lock.
 */
#include "foundation/log/memory_log_writer.h"

MemoryLogWriter::MemoryLogWriter(std::initializer_list<std::string_view> channels) {
    for (std::string_view channel : channels) EnableChannel(channel);
}

void MemoryLogWriter::EnableChannel(std::string_view channel) {
    std::lock_guard lock(mutex_);
    channels_.emplace(channel);
}

bool MemoryLogWriter::IsChannelEnabled(std::string_view channel) {
    std::lock_guard lock(mutex_);
    return channels_.find(channel) != channels_.end();
}

// Reads no member, hence no lock.
std::string MemoryLogWriter::FormatLine(std::string_view channel, std::string_view message) {
    std::string line(channel);
    line += ": ";
    line += message;
    return line;
}

void MemoryLogWriter::WriteLines(const std::vector<std::string>& lines) {
    std::lock_guard lock(mutex_);
    lines_.insert(lines_.end(), lines.begin(), lines.end());
}

// Returns a copy, so the caller can go through it while a flush appends more.
std::vector<std::string> MemoryLogWriter::Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}
