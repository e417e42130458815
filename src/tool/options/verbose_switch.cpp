/*
 * Keeps one atomic flag that starts false and is only ever raised.
 */
#include "tool/options/verbose_switch.h"

#include <atomic>

namespace {
std::atomic<bool> verbose{false};
}  // namespace

void SetVerbose() { verbose = true; }
bool IsVerbose() { return verbose; }
