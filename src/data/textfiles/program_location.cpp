#include "data/textfiles/program_location.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string>

#include "foundation/errors/windows_error.h"
#include "foundation/platform/errno_mapping.h"

FileLocation GetProgramFileLocation() {
    // The kernel names the running program's file by this link; the name is not cut.
    std::string name(PATH_MAX, '\0');
    ssize_t length = readlink("/proc/self/exe", name.data(), name.size());
    if (length < 0) CheckWin32Result(WindowsErrorFromErrno(errno));
    name.resize(static_cast<std::size_t>(length));
    return FileLocation(name);
}

FileLocation GetProgramDirectory() { return GetProgramFileLocation().GetParent(); }
