/*
 * Supplies the general message for an action-settings error thrown without one of its own.
 */
#include "model/settings/unparsable_action_settings.h"

#include "foundation/templates/message_template.h"

UnparsableActionSettings::UnparsableActionSettings()
    : ExceptionPL(
          UTF8Message{FormatText(LiteralFormatText("Failed to parse action settings.")).view()}) {}
