#pragma once
// Whether history operations write their detailed "debug" lines (the tool's -verbose).

enum class Verbosity { Quiet, Verbose };
