#pragma once
// Removing what runs that were killed left behind: partial copies beside the names they
// were meant for, and working folders with everything in them. Only entries of the names
// that Ferrio gives them are considered, and of those only the ones that no process
// holds (a live run holds its own, see data/files/held_entries.h); symbolic
// links, and entries of the wrong kind for their name, are never touched. Any thread.

#include "foundation/files/file_location.h"

// Removes the leftovers directly in the folder. Never throws: a missing folder has none,
// and a leftover that cannot be removed is logged on the "debug" channel and skipped.
void RemoveLeftoversOfEarlierRuns(const FileLocation& folder) noexcept;
