#pragma once
// Test support: two small action objects as the server stores them, and the time at
// which the tests read them (an hour after both were issued, before either ends).
// "Patch & Reboot" (ID 12) is targeted by a property and carries a downloading shell
// script, a parameter with '"', '=' and '%', and a header of its own; "Nightly Cleanup"
// (ID 34) is targeted at two computers, lives in a custom site, runs in a time window on
// three days, retries, ends a day after its issue, shows a message and has a script
// with a syntax error.

#include <string_view>

#include "model/content/database_object.h"

namespace propagation_testing {

// 2015-03-03 08:05:09 UTC, a Tuesday.
inline constexpr TimeInterval kIssueTime = 1'425'369'909'000'000;
inline constexpr TimeInterval kReadTime = kIssueTime + 3'600'000'000;

inline DatabaseObject MakeActionObject(std::int32_t id, std::string_view name) {
    DatabaseObject object;
    object.ID = id;
    object.ContentType = 1;
    object.CreationTime = kIssueTime;
    object.Username = "operator";
    object.Name = std::string(name);
    return object;
}

inline DatabaseObject MakePatchActionObject() {
    DatabaseObject object = MakeActionObject(12, "Patch & Reboot");
    object.AddField("Relevance", "version of operating system /* kernel */ < \"6.1\"");
    object.AddField("SelectedGroups", "Servers\n\n");
    object.AddField("TargetRelevance", "name of operating system = \"Linux\"");
    object.AddField("SourceSiteURL", "http://sync.example.com/cgi-bin/bfgather.exe/actionsite");
    object.AddField("EmbeddedAction",
                    "download http://h/patch.exe\nwait {\"patch\" /* the file */ & \".exe\"}");
    object.AddField("ActionParameter", "\"note\"=\"x%22y%3dz%25\"");
    object.AddField("MIME_X-Vendor-Note", "patched by ops");
    return object;
}

inline DatabaseObject MakeCleanupActionObject() {
    DatabaseObject object = MakeActionObject(34, "Nightly Cleanup");
    object.AddField("Relevance", "exists folder \"/var/tmp/cache\"");
    object.AddField("SelectedComputerList", "\"|5|7|\"");
    object.AddField("SourceSiteURL", "http://sync.example.com/cgi-bin/bfgather.exe/CustomSite_Ops");
    object.AddField("EmbeddedAction",
                    "download http://h/clean.exe\ndownload as a/b http://h/x\nrun clean.exe");
    object.AddField("ActionParameter", "\"mode\"=\"deep\"");
    object.AddField("CreationCVNVersion", "9.0.0.0");
    object.AddField("ShowMessage", "Yes");
    object.AddField("MessageTitle", "Cleanup");
    object.AddField("MessageText", "Disk cleanup runs tonight.");
    object.AddField("EndTime", "1425456309");
    object.AddField("TimeRange", "22:30-06:00");
    object.AddField("DaysOfWeek", "Mon,Wed,Fri");
    object.AddField("RetryDelay", "1 hour");
    object.AddField("RetryCount", "2");
    object.AddField("Delay", "01:00:00");
    return object;
}

}  // namespace propagation_testing
