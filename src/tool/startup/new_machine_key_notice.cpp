/*
 * Composes and delivers the notice of a new machine key. AnnounceNewMachineKeys installs the
 * callback; when it is called, it searches both registry roots for an obscured password to decide
 * whether the warning is added, then writes the message out.
 */
#include "tool/startup/new_machine_key_notice.h"

#include <atomic>
#include <string>
#include <string_view>

#include "data/settings/setting_obscuring.h"
#include "foundation/log/log_line.h"
#include "foundation/registry/data_protection.h"
#include "foundation/registry/registry.h"
#include "foundation/registry/registry_hive.h"
#include "foundation/templates/message_template.h"

namespace {

// Atomic because the notice may read it on another thread than the one that set it.
std::atomic<DebugEcho> g_keyNoticeEcho{DebugEcho::Off};

bool HoldsObscuredPassword(const RegistryKeyNode& key) {
    for (const RegistryValue& value : key.Values()) {
        std::string text;
        if (value.type == REG_SZ && DecodeRegistryString(value.data, text) &&
            IsObscuredSettingText(text)) {
            return true;
        }
    }
    // Goes down through the subkeys at every depth and stops at the first obscured value found.
    for (const auto& [name, subKey] : key.SubKeys()) {
        if (HoldsObscuredPassword(subKey)) return true;
    }
    return false;
}

// Whether the machine's or the user's settings hold a password obscured under some key,
// which the new key cannot open. Settings that cannot be read might hold one.
bool AnObscuredPasswordIsStored() {
    for (const RegistryRoot root : {RegistryRoot::LocalMachine, RegistryRoot::CurrentUser}) {
        bool found = false;
        const std::uint32_t code = GetRegistryHive(root).Read(
            [&found](const RegistryKeyNode& top) { found = HoldsObscuredPassword(top); });
        if (found || code != 0) return true;
    }
    return false;
}

void AnnounceNewMachineKey(std::string_view keyFile) {
    std::string message(
        FormatText(LiteralFormatText("A new machine key was made: {file}.").Append(keyFile))
            .view());
    // Starts as true so that a search that throws, and so never assigns it, still leads to the
    // warning.
    bool stored = true;
    try {
        stored = AnObscuredPasswordIsStored();
    } catch (...) {
        // A malformed settings file might hold one.
    }
    if (stored) {
        message +=
            " Passwords stored under an earlier key cannot be opened with it and must be "
            "given again.";
    }
    if (g_keyNoticeEcho.load() == DebugEcho::Off && IsLogChannelEnabled("critical")) {
        LogLine("critical") << message;
    }
    PrintAndLog(message);
}

}  // namespace

void AnnounceNewMachineKeys(DebugEcho echo) {
    // Stored before the callback is installed, so that even the first notice sees the right
    // setting.
    g_keyNoticeEcho.store(echo);
    SetNewMachineKeyNotice(&AnnounceNewMachineKey);
}
