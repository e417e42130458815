/*
 * Chooses how to read a document by the name of its root. ReadActionSettingsXML tries the
 * validating parser and then the simple one, and both trees go through ReadActionSettingsDocument.
 * Settings roots and the content form share ReadSettingsChildren, which turns the absence that
 * ReadOptionalActionSettings reports into an exception.
 */
#include "model/settingsxml/action_settings_xml.h"

#include <exception>

#include "data/xml/validating_xml_parser.h"
#include "foundation/templates/message_template.h"
#include "model/presets/action_preset_reader.h"
#include "model/settingsxml/action_settings_element_reader.h"
#include "model/settingsxml/well_formed_xml_tree.h"

namespace {

bool HasChild(const XMLElement& parent, std::string_view name) {
    for (const XMLElement& child : parent.GetChildren()) {
        if (child.GetName() == name) return true;
    }
    return false;
}

ActionSettings ReadSettingsChildren(const XMLElement& root) {
    std::optional<ActionSettings> read = ReadOptionalActionSettings(root, "Settings");
    if (!read) throw UnparsableActionSettings();
    return std::move(*read);
}

}  // namespace

std::optional<ActionSettings> ReadOptionalActionSettings(const XMLElement& parent,
                                                         std::string_view name) {
    // Asked first because the element reader does not report that it found nothing; it would just
    // leave the defaults.
    if (!HasChild(parent, name)) return std::nullopt;
    ActionSettings settings;
    ReadActionSettingsElement(parent, name, settings);
    return settings;
}

void ReadActionSettingsDocument(const XMLElement& root, ActionSettings& settings) {
    if (root.GetName() == "ActionPreset") {
        // The first child is taken below, and front() needs one to exist. Text alone does not
        // count as a child.
        if (root.GetChildren().empty()) {
            throw UnparsableActionSettings(UTF8Message{
                FormatText(LiteralFormatText("Missing child element in element \"{element}\"")
                               .Append(root.GetName()))
                    .view()});
        }
        ReadActionPreset(root.GetChildren().front(), settings);
    } else if (root.GetName() == "ActionSettings") {
        // Assigned only after the whole read has returned, so an exception leaves the caller's
        // record alone.
        settings = ReadSettingsChildren(root);
    } else {
        throw UnparsableActionSettings();
    }
}

void ReadActionSettingsXML(std::string_view text, ActionSettings& settings) {
    std::exception_ptr firstFailure;
    try {
        // A reading error, such as a bad number, leads to the second attempt just as a parse error
        // does.
        ReadActionSettingsDocument(ParseValidatedXMLTree(text, nullptr), settings);
        return;
    } catch (const std::exception&) {
        // Kept so that it can be thrown again after the handler has ended.
        firstFailure = std::current_exception();
    }
    const std::optional<XMLElement> root = ParseWellFormedXMLTree(text);
    if (!root) std::rethrow_exception(firstFailure);
    ReadActionSettingsDocument(*root, settings);
}

ContentActionSettings ReadContentActionSettingsXML(std::string_view text) {
    const XMLElement root = ParseValidatedXMLTree(text, nullptr);
    if (root.GetName() != "ActionSettings") throw UnparsableActionSettings();
    ContentActionSettings result{{}, ReadSettingsChildren(root)};
    if (root.HasAttribute("ContentID")) result.ContentID = root.GetAttribute("ContentID");
    return result;
}
