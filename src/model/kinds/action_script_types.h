#pragma once
// The MIME types and texts that classify an action script, compared whole and ignoring
// ASCII case, and the reading of an action script element ("MIMEType" attribute, the
// shell type without one; the character data as the script). Nothing here throws.
// Pure functions; any thread.

#include <string_view>

#include "data/xml/xml_element.h"
#include "model/records/mendule_action.h"

inline constexpr std::string_view kShellScriptType = "application/x-Mendule-Windows-Shell";
inline constexpr std::string_view kAnalysisTemplateType = "application/x-corvane-analysis-template";
inline constexpr std::string_view kMenduleDeleteScript = "mendule delete";

[[nodiscard]] bool IsShellMendule(const ActionScript& script);
[[nodiscard]] bool IsAnalysisTemplate(const ActionScript& script);
// An action that deletes its Mendule.
[[nodiscard]] bool IsMenduleDeleteScript(const ActionScript& script);

// The shell type with an empty script.
[[nodiscard]] ActionScript MakeShellMenduleTypePair();

[[nodiscard]] ActionScript ReadActionScriptElement(const XMLElement& element);
// Every child of that exact name in document order, the last one winning; the script is
// unchanged when there is none.
void ReadActionScriptChildren(const XMLElement& element, std::string_view name,
                              ActionScript& script);
