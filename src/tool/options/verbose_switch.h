#pragma once
// The process-wide verbose switch (-v, -verbose, -debug). Written only while the command
// line is parsed, before any worker thread exists; read freely afterwards.

void SetVerbose();
bool IsVerbose();
