#pragma once
// The word the user gets when a run makes a new machine key, once, on the console, in the
// tool log and on the "critical" channel: "A new machine key was made: {file}. Passwords
// stored under an earlier key cannot be opened with it and must be given again."
// Installed on the main thread before any road starts; the notice itself may come from
// any thread.

void AnnounceNewMachineKeys();
