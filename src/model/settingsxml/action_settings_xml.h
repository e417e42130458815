#pragma once
// Reading action settings from the XML texts of content items: the action-settings
// document (root "ActionSettings", settings in "Settings", locks in "SettingsLocks"),
// the older action-preset document (root "ActionPreset") and the content form that names
// its content item. The parsers', converters' and enumerations' exceptions pass through;
// a wrong shape, an "ActionPreset" root without a child among them, raises
// UnparsableActionSettings. Settings change only when the reading succeeds. Callers hold
// an XMLPlatformSession; one reading per thread at a time.

#include <optional>
#include <string>
#include <string_view>

#include "data/xml/xml_element.h"
#include "model/settings/action_settings.h"
#include "model/settings/unparsable_action_settings.h"

struct ContentActionSettings {
    // The root's "ContentID" attribute; empty without one.
    std::string ContentID;
    ActionSettings Settings;
};

// Parses with the validating parser and reads the document. When that fails, the text is
// parsed again with the simple parser and read again, and that attempt's exception
// reaches the caller; a text the simple parser finds not well formed raises the first
// attempt's exception instead.
void ReadActionSettingsXML(std::string_view text, ActionSettings& settings);
// "ActionPreset": the preset reader on the root's first child; "ActionSettings": its
// "Settings" children.
void ReadActionSettingsDocument(const XMLElement& root, ActionSettings& settings);
// The validating parser only.
ContentActionSettings ReadContentActionSettingsXML(std::string_view text);
// Fresh defaults read from the parent's children of that name; nothing without one.
std::optional<ActionSettings> ReadOptionalActionSettings(const XMLElement& parent,
                                                         std::string_view name);
