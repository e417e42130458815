/*
 * Works out which client version an action's script needs and states it as a relevance clause. The
 * download parser is run only for the version it reports; the items it collects are dropped.
 */
#include "foundation/templates/message_template.h"
#include "language/actions/action_syntax_errors.h"
#include "language/downloads/mirror_download_action_parser.h"
#include "language/relevance/relevance_string.h"
#include "model/kinds/action_script_types.h"
#include "net/downloads/download_item_list.h"
#include "propagation/legacyclauses/legacy_action_relevance.h"

namespace {

constexpr VersionNumber kZeroVersion{{0, 0, 0, 0}, 4};

}  // namespace

VersionNumber GetRequiredClientVersion(const Action& action) {
    const ActionScript& script = action.GetActionScript();
    if (!IsShellMendule(script)) return kZeroVersion;
    MirrorDownloadActionParser parser;
    DownloadItemList items;
    // Starts at zero so that a script whose commands need no version yields the zero version. The
    // handler returns the constant instead, since this variable may already have been raised
    // before the faulty line.
    VersionNumber version = kZeroVersion;
    try {
        (void)parser.ParseActionScript(script.ScriptText, items, version, std::nullopt,
                                       HashPreference::FirstAlgorithm);
    } catch (const ActionSyntaxError&) {
        // A script that does not parse asks for no particular client.
        return kZeroVersion;
    }
    return version;
}

RelevanceText MakeClientVersionRelevance(const Action& action) {
    const VersionNumber version = GetRequiredClientVersion(action);
    // A zero version sets no condition, so the clause is plain "true" instead of a comparison with
    // 0.0.0.0.
    if (!VersionsDiffer(version, kZeroVersion)) return RelevanceText("true");
    return FormatText(LiteralFormatText("version of client >= {version}")
                          .Append(QuoteRelevanceString(FormatVersion(version))));
}
