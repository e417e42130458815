#pragma once
// The roads that reach the server's database read its password, and one stored in the
// clear is obscured under the machine key on that first read, which makes the key where
// none is. The check makes it first, before a road changes anything, so that a key that
// cannot be made stops the run with nothing left behind, in words that say what the key
// is for, where it was to be made and how to name another place. Main thread.

// Nothing when no password is stored in the clear. Otherwise reads or makes the key; a
// FileIOError of the key carries the step that says so.
void CheckMachineKeyForClearPassword();
