#pragma once
// The end that a user's kill or Ctrl-C gives the program, for the faults that
// call_fault_preload.cpp injects; kept apart from them because the signal headers declare unlink()
// as throwing nothing, and the unlink() there throws.

namespace testing_support {

// Kills the calling process with SIGKILL: no handler, destructor or exit function runs.
void KillThisProcess();
// Sends the calling process SIGINT, as Ctrl-C on its terminal would: its handler, if any,
// runs.
void InterruptThisProcess();

}  // namespace testing_support
