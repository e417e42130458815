/*
 * Maps a numeric administrative field id to the name its row is stored under. Position is the key:
 * an id selects an entry by index in one of two tables, so inserting or reordering entries
 * silently renames fields. AdminFieldName tries the plain table first, then subtracts the base of
 * the second table and puts "Z:" in front, and last tests the one id that follows both tables.
 * Compile-time checks tie the table lengths to the id ranges. The reads and updates by id in
 * admin_fields.cpp get their names here.
 */
#include "serverdb/adminfields/admin_field_names.h"

#include <string_view>

namespace {

// Ids 0 to 58; id 114 follows separately.
constexpr std::string_view kPlainNames[] = {"Masthead",
                                            "SiteCertificate",
                                            "PendingSiteCertificates",
                                            "PendingEncryptionCertificate",
                                            "EncryptionCertificate",
                                            "MaxMastheadSerialNumber",
                                            "MinimumRefreshSeconds",
                                            "DefaultMenduleVisibility",
                                            "ReimportExternalMendules",
                                            "MNDCharacterSet",
                                            "ReportCharacterSet",
                                            "DBVersionSinceLastUpgrade",
                                            "PreviousUpgradeNotCompleted",
                                            "DeleteInactiveComputers",
                                            "InactiveComputerDeletionDays",
                                            "PurgeInactiveComputers",
                                            "InactiveComputerPurgeDays",
                                            "ComputerRemoverBatchSize",
                                            "ComputerRemoverDelComputers",
                                            "ComputerRemoverDelCompDays",
                                            "ComputerRemoverRemDelUploads",
                                            "ComputerRemoverRemUploadFiles",
                                            "DeleteDuplicatedComputers",
                                            "DeleteDuplicatedProperty",
                                            "ComputerRemoverIsScheduled",
                                            "ComputerRemoverRunInterval",
                                            "AuditTrailCleanOldContent",
                                            "AuditTrailCleanOldActions",
                                            "AuditTrailCleanRelaydatFile",
                                            "AuditTrailCleanDeletedContent",
                                            "AuditTrailCleanDeletedActions",
                                            "AuditTrailCleanOrphanedSubacts",
                                            "AuditTrailCleanHiddenActions",
                                            "AuditTrailCleanDeletionDays",
                                            "AuditTrailCleanDeletedMailbox",
                                            "AuditTrailCleanDeleteAuditLogs",
                                            "AuditTrailSynchConsoles",
                                            "AuditTrailOldDataDate",
                                            "AuditTrailBatchSize",
                                            "AuditTrailIsScheduled",
                                            "AuditTrailRunInterval",
                                            "PropertyIDMapperDoCreateTable",
                                            "PropertyIDMapperDoRemoveTable",
                                            "PropertyIDMapperDoLookup",
                                            "PropertyIDMapperLookupProperty",
                                            "PropertyIDMapperIsScheduled",
                                            "PropertyIDMapperRunInterval",
                                            "PopulateNextActions",
                                            "PopulateNextCustomAnalyses",
                                            "PopulateNextCustomBaselines",
                                            "PopulateNextCustomMendules",
                                            "PopulateNextProperties",
                                            "PopulateNextAnalysisActivations",
                                            "PopulateNextGroups",
                                            "PopulateNextSites",
                                            "PopulateNextComputerSites",
                                            "DeplMetricsCollectorLastRun",
                                            "DeplMetricsLastUpload",
                                            "HideFromFieldFromMasthead"};

// Serves twice: as the number of plain names and as the offset taken from an id to index the
// prefixed table. Id 66, for example, gives 66 - 59 = 7, the entry "loginTimeoutSeconds". A
// changed value would shift the prefixed ids to other names.
constexpr int kFirstPrefixedId = 59;
// Ids 59 to 113, stored with the "Z:" prefix.
constexpr std::string_view kPrefixedNames[] = {"passwordComplexityDescription",
                                               "passwordComplexityRegex",
                                               "defaultHiddenMenduleSiteIDs",
                                               "masterDatabaseServerID",
                                               "actionSiteDBQueryTimeoutSecs",
                                               "allowOfferCreation",
                                               "use701ActionSiteFileNames",
                                               "loginTimeoutSeconds",
                                               "precreatedMastheadUserCount",
                                               "useFourEyesAuthentication",
                                               "passwordsRemembered",
                                               "maximumPasswordAgeDays",
                                               "minimumPasswordAgeDays",
                                               "minimumPasswordLength",
                                               "enforcePasswordComplexity",
                                               "accountLockoutThreshold",
                                               "accountLockoutDurationSeconds",
                                               "verifyAgentSignatures",
                                               "minimumConsoleRequirements",
                                               "disableNmoManualGroups",
                                               "disableNMOComments",
                                               "disableNmoSiteManagementDialog",
                                               "disableGlobalRelayVisibility",
                                               "disableNmoRelaySelModeChanges",
                                               "disableDebugDialog",
                                               "disableComputerNameTargeting",
                                               "disableNmoCustomSiteSubscribe",
                                               "disableConsoleDataCollection",
                                               "targetBySpecificListLimit",
                                               "targetBySpecificListWarning",
                                               "targetByListSizeLimit",
                                               "includeSFIDsInBaselineActions",
                                               "minValidCacheSequence",
                                               "showSingleActionPrePostTabs",
                                               "propertyNamespaceDelimiter",
                                               "actionSiteDBQueryTimeoutSecs",
                                               "disableRunningMessageTextLimit",
                                               "requireConfirmAction",
                                               "gtsConfirmAction",
                                               "enableWakeOnLAN",
                                               "enableWakeDeepSleep",
                                               "disableNmoDynamicTargeting",
                                               "loginWarningBanner",
                                               "timeoutLockMinutes",
                                               "timeoutLogoutMinutes",
                                               "bypassMastheadCheckForES",
                                               "queryHoursToLive",
                                               "queryResultsHoursToLive",
                                               "queryPurgeBatchSize",
                                               "automaticBackupLocation",
                                               "clientIdentityMatch",
                                               "allowScriptAccess",
                                               "disableAnalysisSummaryView",
                                               "defaultOperatorRolePermissions",
                                               "enableRESTAPIOperatorID"};

// AdminFieldName bounds the plain lookup by kFirstPrefixedId and not by the array's size, so this
// equality keeps kPlainNames[id] inside the array. With one name fewer, id 58 would read past the
// end; with one more, the last name could not be reached. Two swapped names still pass, as only
// the length is checked.
static_assert(std::size(kPlainNames) == kFirstPrefixedId);
// The last prefixed id is 59 + 55 - 1 = 113, directly before the separate id 114. A 56th entry
// would claim 114 for a "Z:" name, and since the table is asked first, the branch for 114 below
// would no longer be reached.
static_assert(std::size(kPrefixedNames) == 55);

}  // namespace

// The ranges do not overlap, so an id matches at most one branch. Names are not unique across ids:
// 63 and 94 both give "Z:actionSiteDBQueryTimeoutSecs", so a read or update through either id uses
// the same stored name.
std::string AdminFieldName(int id) {
    // The id is signed, so the lower bound matters: without it, -1 would index before the start of
    // the table.
    if (id >= 0 && id < kFirstPrefixedId) return std::string(kPlainNames[id]);
    // Gives 0 for id 59, 54 for 113, 55 for 114 and -60 for -1; only the first two are valid
    // indexes.
    const int prefixed = id - kFirstPrefixedId;
    // The size is cast to int so that both sides of the comparison are signed. The lower bound
    // turns away a negative difference, such as the one from id -1, before the array is touched.
    if (prefixed >= 0 && prefixed < static_cast<int>(std::size(kPrefixedNames))) {
        // The table holds the names without their prefix. The view is copied into a std::string
        // first because a literal and a string_view cannot be joined with +.
        return "Z:" + std::string(kPrefixedNames[prefixed]);
    }
    // Id 114 arrives here because 114 - 59 = 55 equals the table's size and fails the bound above.
    // Its name is stored without "Z:", so it cannot simply be appended to the prefixed table.
    if (id == 114) return "PopulateNextDynamicGroups";
    // Ids such as -1 and 115 end with an empty string and no error. The functions that take an id
    // pass it on as a field name, so a required read of id 115 reports a missing field with
    // nothing between the parentheses.
    return {};
}
