/*
 * Builds the relevance and action script texts for subscribing to a site by filling format
 * templates, whose placeholders take the appended values in order. File names and URLs go through
 * QuoteRelevanceString first, which adds the quotes and percent-escapes characters such as the
 * quote and the percent sign.
 */
#include "propagation/subscription/subscription_texts.h"

#include "foundation/templates/message_template.h"
#include "language/relevance/relevance_string.h"

std::string SiteMastheadFileName(std::string_view siteName) {
    return std::string(siteName) + ".emdm";
}

RelevanceText SubscriptionNeededRelevance(std::string_view siteURL,
                                          std::string_view mastheadFileName) {
    // Quoted once and appended twice, since the text names the site at its first and last
    // placeholder; each occurrence needs its own Append, five in all.
    const RelevanceText url = QuoteRelevanceString(siteURL);
    return FormatText(
        LiteralFormatText("( ( not exists site {url} ) OR (exists true whose ( if true then ( "
                          "size of file {mdm} of client folder of current site != size of "
                          "file {mh} of folder {lcl} of client folder of site {url} ) else "
                          "false ) ) )")
            .Append(url)
            .Append(QuoteRelevanceString(mastheadFileName))
            .Append(QuoteRelevanceString("Masthead"))
            .Append(QuoteRelevanceString("__Local"))
            .Append(url));
}

std::string SubscribeScript(std::string_view mastheadFileName, std::string_view actionSiteURL,
                            std::string_view mastheadSHA1) {
    const RelevanceText fileName = QuoteRelevanceString(mastheadFileName);
    // The underscore placeholders take no value: they yield literal braces and line feeds, so four
    // Appends serve. The digest lands unescaped between plain quotes and must therefore be bare
    // hex digits.
    return std::string(
        FormatText(LiteralFormatText("continue if {_obrace}sha1 of file {mdm} of client folder "
                                     "of site {site} = \"{mastheadSHA1}\"{_cbrace}{_lf}"
                                     "subscribe {mdm}{_lf}")
                       .Append(fileName)
                       .Append(QuoteRelevanceString(actionSiteURL))
                       .Append(mastheadSHA1)
                       .Append(fileName))
            .view());
}

RelevanceText SiteSubscribedRelevance(std::string_view siteURL) {
    return FormatText(LiteralFormatText("exists site {url}").Append(QuoteRelevanceString(siteURL)));
}
