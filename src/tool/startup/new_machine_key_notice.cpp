#include "tool/startup/new_machine_key_notice.h"

#include <string>
#include <string_view>

#include "foundation/log/log_line.h"
#include "foundation/registry/data_protection.h"
#include "foundation/templates/message_template.h"
#include "history/toollog/tool_logger.h"

namespace {

void AnnounceNewMachineKey(std::string_view keyFile) {
    const std::string message(
        FormatText(LiteralFormatText("A new machine key was made: {file}. Passwords stored "
                                     "under an earlier key cannot be opened with it and must "
                                     "be given again.")
                       .Append(keyFile))
            .view());
    if (IsLogChannelEnabled("critical")) LogLine("critical") << message;
    PrintAndLog(message);
}

}  // namespace

void AnnounceNewMachineKeys() { SetNewMachineKeyNotice(&AnnounceNewMachineKey); }
