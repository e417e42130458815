/*
 * Compares host texts with fixed names and, on request, with the system's host name; nothing is
 * resolved.
 */
#include "net/sockets/local_names.h"

#include <unistd.h>

#include <climits>

#include "foundation/text/ascii_case.h"

namespace {
constexpr std::string_view kLocalMachine = "..localmachine";
}

bool IsLocalHostName(std::string_view host) {
    return EqualIgnoringCase(host, kLocalMachine) || EqualIgnoringCase(host, "127.0.0.1") ||
           EqualIgnoringCase(host, "::1");
}

bool IsLocalMachineName(std::string_view host, ComputerNameCheck check) {
    if (EqualIgnoringCase(host, kLocalMachine)) return true;
    if (check == ComputerNameCheck::Skip) return false;
    // One zeroed byte lies beyond the length given to gethostname, so even a cut name ends in NUL.
    char name[HOST_NAME_MAX + 1] = {};
    if (::gethostname(name, sizeof name - 1) != 0) return false;
    return EqualIgnoringCase(host, name);
}
