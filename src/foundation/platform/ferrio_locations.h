#pragma once
// Where Ferrio keeps its own files on Linux, the one place that says so; each answer
// is read from the environment at the call, so that tests can move the files.
//   machine registry   $FERRIO_REGISTRY_DIR/machine.reg, default /etc/ferrio/machine.reg
//   user registry      $FERRIO_REGISTRY_DIR/user.reg when set, else
//                      ${XDG_CONFIG_HOME:-~/.config}/ferrio/user.reg
//   machine key        $FERRIO_MACHINE_KEY, default /var/lib/ferrio/machine.key
//   user's data        ${XDG_DATA_HOME:-~/.local/share} (Windows' local application data)
//   crash reports      "Corvane" in the user's data folder; the SYSTEM account's lie
//                      beside the program
// An empty variable counts as unset. Any thread may call these, as long as nothing
// changes the environment meanwhile; they throw nothing but std::bad_alloc.

#include <string>
#include <string_view>

namespace WindowsPlatform {

// $HOME, else the home folder of the effective user's account, else "/".
std::string HomeFolder();

std::string MachineRegistryFile();
std::string UserRegistryFile();
std::string MachineKeyFile();
std::string UserDataFolder();
// The folder of a user's crash reports inside their data folder.
std::string UserCrashReportFolder(std::string_view userDataFolder);

}  // namespace WindowsPlatform
