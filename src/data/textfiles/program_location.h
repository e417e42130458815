#pragma once
// The location of the running program's file and of the folder that holds it. A
// failure to read it raises the Windows error mapped from the system's error.

#include "foundation/files/file_location.h"

FileLocation GetProgramFileLocation();
FileLocation GetProgramDirectory();
