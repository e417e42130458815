/*
 * Classifies scripts by comparing one member with a fixed text, and reads them from XML. The child
 * reader relies on the element reader, which starts from the shell pair.
 */
#include "model/kinds/action_script_types.h"

#include <string>

#include "foundation/text/ascii_case.h"

bool IsShellMendule(const ActionScript& script) {
    return EqualIgnoringCase(script.ScriptType, kShellScriptType);
}

bool IsAnalysisTemplate(const ActionScript& script) {
    return EqualIgnoringCase(script.ScriptType, kAnalysisTemplateType);
}

bool IsMenduleDeleteScript(const ActionScript& script) {
    return EqualIgnoringCase(script.ScriptText, kMenduleDeleteScript);
}

ActionScript MakeShellMenduleTypePair() { return {std::string(kShellScriptType), {}}; }

ActionScript ReadActionScriptElement(const XMLElement& element) {
    ActionScript script = MakeShellMenduleTypePair();
    // An attribute that is present but empty still replaces the shell type, so the script then
    // counts as no shell script.
    if (element.HasAttribute("MIMEType")) script.ScriptType = element.GetAttribute("MIMEType");
    script.ScriptText = ReadXMLElementText(element);
    return script;
}

void ReadActionScriptChildren(const XMLElement& element, std::string_view name,
                              ActionScript& script) {
    for (const XMLElement& child : element.GetChildren()) {
        // The whole script is replaced, so a later child without "MIMEType" gets the shell type,
        // not the type of an earlier child.
        if (child.GetName() == name) script = ReadActionScriptElement(child);
    }
}
