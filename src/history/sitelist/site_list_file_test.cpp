/*
 * Drives WriteSiteList and ReadSiteList over real files in a scratch folder and compares the
 * resulting bytes, the holder's records and, for write-backs, the text printed. A usual test fills
 * an FRSiteMapHolder, writes or hand-makes a list, reads it and looks at the flag and `listed` of
 * the records. Sites start with a flag other than the one expected wherever the test must prove
 * that a line was applied. The write-back tests put file call faults between the code and the file
 * system, so a list can change or fail between its reading and its replacement. Those faults are
 * installed in an inner scope, and the checks after it use the real calls.
 */
#include "history/sitelist/site_list_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/files/file_io_error.h"
#include "foundation/platform/file_call_faults.h"
#include "history/sitelist/site_list_entries.h"
#include "history/sitelist/site_list_errors.h"
#include "history/sites/support_site_test_support.h"
#include "testing/file_bytes.h"
#include "testing/scratch_directory.h"

using testing_support::LittleEndianUTF16;
using testing_support::ReadBytes;
using testing_support::WriteBytes;

namespace {

using sites_testing::kSupportURL;

// The wording and the CR LF ends are repeated here byte for byte, so a change to the writer's
// header lines fails the golden tests until this text is changed as well.
const std::string kHeader =
    "# A: Gather site contents and download files.\r\n"
    "# G: Gather site contents but do not download files.\r\n"
    "# D: Do not gather site contents but download files.\r\n"
    "# R: Force to gather site contents and download files.\r\n"
    "# Q: Force to gather site contents but do not download files.\r\n"
    "# N: Ignore site.\r\n";

// GoogleTest builds a new fixture object for every TEST_F, so no list file and no applied flag
// passes from one test to the next.
class SiteListFileTest : public ::testing::Test {
protected:
    FileLocation ListFile() const { return FileLocation(scratch_.Join("sites.txt")); }

    testing_support::ScratchDirectory scratch_;
    // Starts with the support site as its one record, flagged "A" and not listed. Tests that loop
    // over cases build their own holder instead, because flags applied by one case would hide a
    // failure in the next.
    FRSiteMapHolder holder_{kSupportURL};
};

// The WebUI heading is expected although no WebUI site exists: the writer puts it out even when
// the group after it is empty.
TEST_F(SiteListFileTest, HolderWithOnlyTheSupportSiteWritesTheGoldenList) {
    WriteSiteList(holder_, ListFile());
    EXPECT_EQ(ReadBytes(scratch_.Join("sites.txt")),
              kHeader +
                  "G::CVN Support::https://vendor.test/cgi-bin/cvgather/cvnsupport\r\n"
                  "### WebUI sites\r\n");
}

// Names sort by byte value, so "Zeta" (Z is 0x5A) comes before "beta" (b is 0x62). The order
// starts again in each group, which is why "dup" appears among the plain sites and once more at
// the end of the WebUI sites.
TEST_F(SiteListFileTest, SitesAreGroupedSortedByNameAndFlaggedByAddressOnly) {
    SiteRecord& support = holder_.GetSites().at(kSupportURL);
    // The support site is still expected as "G": the writer derives the flag from the address and
    // doesn't look at the one stored in the record.
    support.flag = "N";
    // Returns the record inside the holder, not a copy, so setting otherSite or webUISite on the
    // result changes what WriteSiteList sees.
    auto add = [&](const std::string& url, const std::string& name,
                   const char* flag) -> SiteRecord& {
        return holder_.AddOrUpdateSite(url, name, flag, 3, std::nullopt, 0);
    };
    add("http://b.test/", "beta", "A");
    add("http://a.test/", "Zeta", "G");
    // Sites of one name each get their line, in URL order.
    add("http://dup.test/2", "dup", "A");
    // Added after ".../2" but expected before it. The holder hands its sites out in URL order, and
    // a multimap keeps entries of equal name in the order they were inserted.
    add("http://dup.test/1", "dup", "A");
    add("http://o.test/", "other", "A").otherSite = true;
    // Stored as "N" and written as "G", because its address equals the holder's WebUI Common URL.
    // The next site is the reverse: stored as "A", written as "N".
    add("https://vendor.test/cgi-bin/cvgather/webui-common", "WebUI Common", "N").webUISite = true;
    add("http://w.test/", "WebUI Patch", "A").webUISite = true;
    add("http://w.test/dup", "dup", "A").webUISite = true;
    // A WebUI site that is also an other site belongs to the WebUI group.
    SiteRecord& both = add("http://both.test/", "Both", "A");
    // With both marks set the writer must test webUISite first; testing otherSite first would put
    // this line above the heading.
    both.webUISite = both.otherSite = true;

    WriteSiteList(holder_, ListFile());
    EXPECT_EQ(ReadBytes(scratch_.Join("sites.txt")),
              kHeader +
                  "G::CVN Support::https://vendor.test/cgi-bin/cvgather/cvnsupport\r\n"
                  "N::Zeta::http://a.test/\r\n"
                  "N::beta::http://b.test/\r\n"
                  "N::dup::http://dup.test/1\r\n"
                  "N::dup::http://dup.test/2\r\n"
                  "N::other::http://o.test/\r\n"
                  "### WebUI sites\r\n"
                  "N::Both::http://both.test/\r\n"
                  "G::WebUI Common::https://vendor.test/cgi-bin/cvgather/webui-common\r\n"
                  "N::WebUI Patch::http://w.test/\r\n"
                  "N::dup::http://w.test/dup\r\n");
}

// The old content is longer than the new list and isn't a list at all, so writing must not depend
// on what the file held before.
TEST_F(SiteListFileTest, WritingReplacesTheOldListWithoutLeavingATemporaryFile) {
    WriteBytes(scratch_.Join("sites.txt"), std::string(10000, 'x'));
    WriteSiteList(holder_, ListFile());
    EXPECT_EQ(ReadBytes(scratch_.Join("sites.txt")).substr(0, kHeader.size()), kHeader);
    // The distance between the begin and end iterators is the number of entries in the folder:
    // sites.txt and nothing beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch_.Path()),
                            std::filesystem::directory_iterator()),
              1);
}

// All three sites have other flags in the holder than the list gives them, or "A" by default, so
// the values found afterwards can only come from the lines read.
TEST_F(SiteListFileTest, WrittenListReadsBackAsTheFlagsItShows) {
    holder_.AddOrUpdateSite("http://a.test/", "a", "A", 2, std::nullopt, 0);
    holder_.AddOrUpdateSite("http://w.test/", "w", "A", 0, std::nullopt, 0).webUISite = true;
    WriteSiteList(holder_, ListFile());
    ReadSiteList(holder_, ListFile());
    for (const auto& [url, flag] :
         {std::pair{kSupportURL, "G"}, {"http://a.test/", "N"}, {"http://w.test/", "N"}}) {
        SCOPED_TRACE(url);
        EXPECT_EQ(holder_.GetSites().at(url).flag, flag);
        EXPECT_TRUE(holder_.GetSites().at(url).listed);
    }
}

// Names and addresses whose colons meet the list's "::" separators.
TEST_F(SiteListFileTest, EverySiteWrittenReadsBackWhateverItsNameAndAddress) {
    const struct {
        const char* name;
        const char* url;
    } sites[] = {
        {"Patch::Tools", "http://a.test/gather"},
        {"Tools:", "http://b.test/gather"},
        {"::", "http://c.test/gather"},
        {"Loopback", "http://[::1]:52311/cgi-bin/gather/site"},
        {"Linked", "http://[fe80::1%25eth0]:8080/gather"},
        {"Path", "http://d.test/a::b"},
    };
    for (const auto& site : sites) {
        // Flag "A" is never written for these addresses, so the "N" checked below shows that the
        // line found its site. A wrongly split line would instead name an unknown address and end
        // in BadSite.
        holder_.AddOrUpdateSite(site.url, site.name, "A", 1, std::nullopt, 0);
    }
    WriteSiteList(holder_, ListFile());
    ReadSiteList(holder_, ListFile());
    for (const auto& site : sites) {
        SCOPED_TRACE(site.name);
        EXPECT_EQ(holder_.GetSites().at(site.url).flag, "N");
        EXPECT_TRUE(holder_.GetSites().at(site.url).listed);
    }
    EXPECT_EQ(holder_.GetSites().at(kSupportURL).flag, "G");
}

// A name is shown in messages only; a list that does not read would stop every run.
TEST_F(SiteListFileTest, NamesThatAreNotUTF8AreWrittenSoThatTheListReadsBack) {
    // U+FFFD encoded in UTF-8.
    const std::string replacement = "\xef\xbf\xbd";
    // In the first two rows the last byte (0xE9, 0xC3) opens a multi-byte character that never
    // continues, and in the third 0x80 continues one that never began. Each is one ill-formed
    // sequence and becomes one U+FFFD, while the sound "caf\xc3\xa9" passes unchanged.
    const struct {
        const char* name;
        std::string siteName;
        std::string written;
    } cases[] = {
        {"windows-1252", "Caf\xe9", "Caf" + replacement},
        {"cut inside a character", std::string(255, 'n') + "\xc3",
         std::string(255, 'n') + replacement},
        {"a lone continuation byte and a sound character", "\x80 caf\xc3\xa9",
         replacement + " caf\xc3\xa9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one address, so a common holder would carry the name and flags of the row
        // before.
        FRSiteMapHolder holder(kSupportURL);
        holder.AddOrUpdateSite("http://a.test/", c.siteName, "A", 1, std::nullopt, 0);
        WriteSiteList(holder, ListFile());
        const std::string line = "N::" + c.written + "::http://a.test/\r\n";
        EXPECT_NE(ReadBytes(scratch_.Join("sites.txt")).find(line), std::string::npos) << line;
        ReadSiteList(holder, ListFile());
        EXPECT_TRUE(holder.GetSites().at("http://a.test/").listed);
        EXPECT_EQ(holder.GetSites().at("http://a.test/").flag, "N");
        // The replacement characters exist in the file alone: reading the list back finds the site
        // by its address and leaves the name in the holder with its original bytes.
        EXPECT_EQ(holder.GetSites().at("http://a.test/").siteName, c.siteName);
    }
}

// A masthead's gather address is taken byte for byte; the site is still gathered at it.
TEST_F(SiteListFileTest, AddressesThatAreNotUTF8AreWrittenEscapedAndReadBackToTheirSite) {
    // Unlike a name, an address must lead back to its record, so an ill-formed byte is escaped
    // rather than replaced: 0xE9 becomes "%e9", and the two bytes of a cut character become
    // "%e2%82". A colon pair is broken up by a backslash, so "a::" is written "a:\:" and can't be
    // taken for a separator.
    const struct {
        const char* name;
        std::string url;
        std::string written;
    } cases[] = {
        {"windows-1252 in the path", "http://s.test/\xe9", "http://s.test/%e9"},
        {"a cut character and a colon pair", "http://s.test/a::\xe2\x82",
         "http://s.test/a:\\:%e2%82"},
        {"in the host", "http://s\xe9.test/", "http://s%e9.test/"},
        {"in a path segment's parameters", "http://s.test/dl;j=\xe9", "http://s.test/dl;j=%e9"},
        {"in the scheme", "h\xe9ttps://s.test/", "h%e9ttps://s.test/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FRSiteMapHolder holder(kSupportURL);
        holder.AddOrUpdateSite(c.url, "s", "A", 1, std::nullopt, 0);
        holder.AddOrUpdateSite("http://a.test/", "a", "A", 1, std::nullopt, 0);
        WriteSiteList(holder, ListFile());
        const std::string line = "N::s::" + c.written + "\r\n";
        const std::string list = ReadBytes(scratch_.Join("sites.txt"));
        // Must stop the test here: the position found is used by replace() below, which throws
        // std::out_of_range for npos.
        ASSERT_NE(list.find(line), std::string::npos) << list;

        std::string flagged = list;
        // The match begins at the line's flag, so replacing one character turns "N::s::..." into
        // "G::s::..." and leaves the rest of the list alone.
        flagged.replace(list.find(line), 1, "G");
        WriteBytes(scratch_.Join("sites.txt"), flagged);
        ReadSiteList(holder, ListFile());
        EXPECT_EQ(holder.GetSites().at(c.url).flag, "G");
        EXPECT_TRUE(holder.GetSites().at(c.url).listed);
        // The three are the support site, the case's site and a.test. An escaped address taken for
        // a new one would make a fourth.
        EXPECT_EQ(holder.GetSites().size(), 3u) << "no site added";
        EXPECT_EQ(ReadBytes(scratch_.Join("sites.txt")), flagged) << "nothing to write back";
    }
}

// A list written with raw bytes, or saved by an editor in another code page, still reads.
TEST_F(SiteListFileTest, LinesThatAreNotUTF8ReadAsTheirWellFormedForm) {
    const std::string replacement = "\xef\xbf\xbd";
    holder_.AddOrUpdateSite("http://s.test/\xe9", "s", "A", 1, std::nullopt, 0);
    holder_.AddOrUpdateSite("http://a.test/", "Caf\xe9", "A", 1, std::nullopt, 0);
    // The blanks around "s" matter for the second half of the test: that line is ill-formed, so
    // its well-formed form is built anew, and they are gone when it is written back as "G::s::".
    // The flag "Q" is stored as "G" with forceGather set.
    const std::string others =
        "# edited in windows-1252: caf\xe9\r\nG:: s "
        "::http://s.test/\xe9\r\nQ::Caf\xe9::http://a.test/\r\n";
    WriteBytes(scratch_.Join("sites.txt"), others);
    ReadSiteList(holder_, ListFile());
    EXPECT_EQ(holder_.GetSites().at("http://s.test/\xe9").flag, "G");
    EXPECT_EQ(holder_.GetSites().at("http://a.test/").flag, "G");
    EXPECT_TRUE(holder_.GetSites().at("http://a.test/").forceGather);
    EXPECT_EQ(ReadBytes(scratch_.Join("sites.txt")), others) << "a list read is not rewritten";

    // Written back for the support site's former address, every line is UTF-8.
    WriteBytes(scratch_.Join("sites.txt"),
               others + "A::CVN Support::http://old.test/cgi-bin/cvgather/cvnsupport\r\n");
    // One line with a former address is enough to rewrite the whole list. The lines collected for
    // that are the well-formed ones, so the raw bytes of the other lines are converted too.
    ReadSiteList(holder_, ListFile());
    EXPECT_EQ(ReadBytes(scratch_.Join("sites.txt")),
              "# edited in windows-1252: caf" + replacement +
                  "\r\nG::s::http://s.test/%e9\r\nQ::Caf" + replacement +
                  "::http://a.test/\r\nA::CVN Support::" + std::string(kSupportURL) + "\r\n");
    // Reads the program's own output: "%e9" in the list must still lead to the record whose key
    // holds the raw byte 0xE9, or BadSite would be thrown.
    ReadSiteList(holder_, ListFile());
    EXPECT_EQ(holder_.GetSites().at("http://s.test/\xe9").flag, "G");
}

// A list written before the support site's address setting changed names it under its
// former address; the history has moved the site to the new one.
TEST_F(SiteListFileTest, ALineOfTheSupportSiteUnderAFormerAddressIsWrittenBackWithItsAddress) {
    holder_.AddOrUpdateSite("http://a.test/", "a", "A", 1, std::nullopt, 0);
    // Holds three things a rewrite changes or must keep: a byte-order mark, which is dropped, LF
    // line ends, which become CR LF, and an empty line, which stays.
    const std::string others = "\xef\xbb\xbf# edited\nG::a::http://a.test/\n\n";
    WriteBytes(scratch_.Join("sites.txt"),
               others + "A::CVN Support::http://old.test/cgi-bin/cvgather/cvnsupport\n");
    ReadSiteList(holder_, ListFile());
    EXPECT_EQ(holder_.GetSites().at(kSupportURL).flag, "A");
    EXPECT_TRUE(holder_.GetSites().at(kSupportURL).listed);
    EXPECT_EQ(holder_.GetSites().at("http://a.test/").flag, "G");
    // The former address was matched to the existing support site and didn't become a site of its
    // own.
    EXPECT_EQ(holder_.GetSites().size(), 2u);
    EXPECT_EQ(ReadBytes(scratch_.Join("sites.txt")),
              "# edited\r\nG::a::http://a.test/\r\n\r\nA::CVN Support::" +
                  std::string(kSupportURL) + "\r\n")
        << "every other line as it was, with the list's line ends";
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch_.Path()),
                            std::filesystem::directory_iterator()),
              1);

    // A list that names every site at its address is left as it is.
    const std::string current = others + "N::CVN Support::" + std::string(kSupportURL) + "\n";
    WriteBytes(scratch_.Join("sites.txt"), current);
    ReadSiteList(holder_, ListFile());
    EXPECT_EQ(ReadBytes(scratch_.Join("sites.txt")), current);
}

// The user's list may be shared through a link and have a mode of its own; a folder the
// run cannot write must not undo the flags it read.
TEST_F(SiteListFileTest, AListWrittenBackStaysWhereItsLinkLeadsWithItsModeOrStaysAsItWas) {
    // The two texts differ in the support site's address alone and already use CR LF, so comparing
    // with one or the other tells whether the write-back took place.
    const std::string old =
        "A::CVN Support::http://old.test/cgi-bin/cvgather/cvnsupport\r\nG::a::http://a.test/\r\n";
    const std::string current =
        "A::CVN Support::" + std::string(kSupportURL) + "\r\nG::a::http://a.test/\r\n";
    holder_.AddOrUpdateSite("http://a.test/", "a", "A", 1, std::nullopt, 0);
    std::filesystem::create_directory(scratch_.Join("shared"));
    const std::string shared = scratch_.Join("shared/sites.txt");
    WriteBytes(shared, old);
    // Differs from the 0644 a new file gets under the common umask 022, so a replacement that
    // didn't carry the mode over would show.
    std::filesystem::permissions(shared, std::filesystem::perms(0640));
    std::filesystem::create_symlink("shared/sites.txt", scratch_.Join("sites.txt"));
    ReadSiteList(holder_, ListFile());
    // Renaming the new file onto the link's own path would turn the link into a regular file and
    // leave the shared list as it was.
    EXPECT_TRUE(std::filesystem::is_symlink(scratch_.Join("sites.txt")));
    EXPECT_EQ(ReadBytes(shared), current);
    EXPECT_EQ(std::filesystem::status(shared).permissions(), std::filesystem::perms(0640));

    // Written anew, too.
    WriteSiteList(holder_, ListFile());
    EXPECT_TRUE(std::filesystem::is_symlink(scratch_.Join("sites.txt")));
    EXPECT_EQ(ReadBytes(shared).substr(0, kHeader.size()), kHeader);
    EXPECT_EQ(std::filesystem::status(shared).permissions(), std::filesystem::perms(0640));

    WriteBytes(shared, old);
    // holder_ already has the flags from the first reading. A new holder has a.test at "A" again,
    // so the "G" below proves that the flags are applied although the write-back fails.
    FRSiteMapHolder holder(kSupportURL);
    holder.AddOrUpdateSite("http://a.test/", "a", "A", 1, std::nullopt, 0);
    testing_support::FileCallFaults faults;
    // The list is opened for reading through the link, whose path lies outside shared/, so the
    // reading succeeds. The temporary file belongs beside the link's target, in shared/, and
    // opening it there fails with EACCES.
    faults.Fail("Open", {EACCES, -1, scratch_.Join("shared/")});
    testing::internal::CaptureStdout();
    {
        // Ends with the inner block, before ReadBytes opens the shared list to check it.
        WindowsPlatform::ScopedFileSystemCalls installed(faults);
        ReadSiteList(holder, ListFile());
    }
    const std::string told = testing::internal::GetCapturedStdout();
    EXPECT_EQ(holder.GetSites().at(kSupportURL).flag, "A");
    EXPECT_EQ(holder.GetSites().at("http://a.test/").flag, "G");
    EXPECT_EQ(ReadBytes(shared), old);
    EXPECT_NE(told.find("Warning: the site list " + ListFile().GetText() +
                        " could not be written back with the support site's address " +
                        std::string(kSupportURL) +
                        ", and still names its former one, which this run applied: File error "
                        "\"class FilePermissionError\""),
              std::string::npos)
        << told;
    // "now names" occurs in the success message and in the warning about the folder's flush, both
    // of which mean that the new list is in place. Here neither may appear.
    EXPECT_EQ(told.find("now names"), std::string::npos) << told;
}

// Runs a step once, right after the site list is opened to be read: what changes between
// the read and the write-back.
class ChangeAfterTheRead : public testing_support::FileCallFaults {
public:
    // Set by a case before the list is read; left empty, Open behaves like its base class.
    std::function<void()> change;

    // The real open comes first, so the descriptor already refers to the old file when the step
    // moves or relinks it, and the reading goes on with the old content. O_RDONLY is a value of
    // the access mode and not a bit, hence the mask with O_ACCMODE before comparing.
    int Open(const char* path, int flags, mode_t mode) override {
        const int opened = FileCallFaults::Open(path, flags, mode);
        if (change && (flags & O_ACCMODE) == O_RDONLY &&
            std::string_view(path).ends_with("/sites.txt")) {
            // Empties `change` before the step runs, so neither an open made by the step nor a
            // later one of the same name can run it again.
            std::exchange(change, nullptr)();
        }
        return opened;
    }
};

// The list written back is the file that was read, as its user keeps it: its owner,
// group, mode and other names stay, or it is left as it was, saying why, with the flags
// it named applied all the same. What the warning says is what the list holds.
TEST_F(SiteListFileTest, AListWrittenBackIsTheFileThatWasReadOrSaysWhyNot) {
    namespace fs = std::filesystem;
    const std::string old =
        "A::CVN Support::http://old.test/cgi-bin/cvgather/cvnsupport\r\nG::a::http://a.test/\r\n";
    const std::string current =
        "A::CVN Support::" + std::string(kSupportURL) + "\r\nG::a::http://a.test/\r\n";
    const std::string stillOld = ", and still names its former one, which this run applied: ";
    // One row: what to do to the folder before or during the reading, then what must be true
    // afterwards. A "%s" in `told` stands for the row's shared folder, whose path isn't known
    // until the loop runs.
    struct Case {
        const char* name;
        std::function<void(const std::string& shared, ChangeAfterTheRead& calls)> arrange;
        std::string listHolds;
        std::string told;  // a part of what is said
        // No row gives another value: the file a link is pointed at after the reading must stay
        // untouched throughout.
        std::string elsewhereHolds = "elsewhere";
    };
    const Case cases[] = {
        {"a list of another owner, readable by that owner alone",
         [](const std::string& shared, ChangeAfterTheRead&) {
             // Giving a file to another owner needs root. Without it the row still runs, with a
             // list owned by the user running the test.
             if (::geteuid() == 0) {
                 EXPECT_EQ(::chown((shared + "/sites.txt").c_str(), 65534, 65534), 0);
             }
         },
         current, "now names its address"},
        {"a list of two names",
         [](const std::string& shared, ChangeAfterTheRead&) {
             // Replacing the file by rename would update one name and leave "other name" on the
             // old content, so the write-back is refused.
             fs::create_hard_link(shared + "/sites.txt", shared + "/other name");
         },
         old, stillOld + "The file \"%s/sites.txt\" has other names (hard links)"},
        {"a link sent elsewhere after the read",
         [](const std::string& shared, ChangeAfterTheRead& calls) {
             // `shared` is captured by value because the step runs later, inside ReadSiteList,
             // after arrange has returned. The write-back uses the location found before the
             // reading, so the shared list is updated although the link now leads to
             // elsewhere.txt.
             calls.change = [shared] {
                 fs::remove(shared + "/../sites.txt");
                 fs::create_symlink("shared/elsewhere.txt", shared + "/../sites.txt");
             };
         },
         current, "now names its address"},
        {"another file put in place of the one read",
         [](const std::string& shared, ChangeAfterTheRead& calls) {
             // The copy has the same path and bytes but is a different file. A check of path or
             // content would accept it; the identity taken before the reading doesn't, and the
             // write-back is refused.
             calls.change = [shared] {
                 fs::rename(shared + "/sites.txt", shared + "/moved away");
                 fs::copy_file(shared + "/moved away", shared + "/sites.txt");
             };
         },
         old, stillOld + "The file \"%s/sites.txt\" is no longer the file that was read"},
        {"only the folder's flush fails",
         [](const std::string&, ChangeAfterTheRead& calls) {
             // This failure comes after the new list has taken its place, so the row expects the
             // new content together with a warning. WriteBackSiteList chooses that text by
             // HasReplacedTarget().
             calls.Fail("FSync", {EIO, 1, "", 1});
         },
         current,
         "now names the support site's address " + std::string(kSupportURL) +
             ", but its folder could not be flushed to disk, so after a crash of the system it "
             "may name its former one again: File error"},
    };
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder per row, "row1" onwards, keeps the hard link, the moved file and the redirected
        // link of one row out of the next.
        const std::string folder = scratch_.Join("row" + std::to_string(++row));
        const std::string shared = folder + "/shared";
        fs::create_directories(shared);
        WriteBytes(shared + "/sites.txt", old);
        WriteBytes(shared + "/elsewhere.txt", "elsewhere");
        fs::permissions(shared + "/sites.txt", fs::perms(0600));
        fs::create_symlink("shared/sites.txt", folder + "/sites.txt");
        FRSiteMapHolder holder(kSupportURL);
        holder.AddOrUpdateSite("http://a.test/", "a", "A", 1, std::nullopt, 0);
        ChangeAfterTheRead calls;
        // Must come before the stat below: the first row may change the owner here, and that owner
        // is the one to be preserved.
        c.arrange(shared, calls);
        struct stat before {};
        ASSERT_EQ(::stat((shared + "/sites.txt").c_str(), &before), 0);
        testing::internal::CaptureStdout();
        {
            WindowsPlatform::ScopedFileSystemCalls installed(calls);
            ReadSiteList(holder, FileLocation(folder + "/sites.txt"));
        }
        const std::string told = testing::internal::GetCapturedStdout();
        EXPECT_EQ(holder.GetSites().at(kSupportURL).flag, "A");
        EXPECT_EQ(holder.GetSites().at("http://a.test/").flag, "G");
        // Where the row swapped the file, the one that was read now has the name "moved away", and
        // its content and attributes are the ones to check. In the other rows it is still
        // sites.txt.
        const std::string list = fs::exists(shared + "/moved away") ? "/moved away" : "/sites.txt";
        EXPECT_EQ(ReadBytes(shared + list), c.listHolds);
        EXPECT_EQ(ReadBytes(shared + "/elsewhere.txt"), c.elsewhereHolds);
        struct stat after {};
        ASSERT_EQ(::stat((shared + list).c_str(), &after), 0);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_gid, before.st_gid);
        EXPECT_EQ(after.st_mode, before.st_mode);
        std::string expected = c.told;
        if (const auto at = expected.find("%s"); at != std::string::npos) {
            expected.replace(at, 2, shared);
        }
        EXPECT_NE(told.find(expected), std::string::npos) << told;
        // Ties the message to the file: "still names" is said exactly when the old text remains,
        // and "now names" exactly when the new text is there.
        EXPECT_EQ(told.find("still names") != std::string::npos, c.listHolds == old) << told;
        EXPECT_EQ(told.find("now names") != std::string::npos, c.listHolds == current) << told;
    }
}

// A loop of links names no file: reading or writing the list is refused naming it, and
// nothing is made in its place.
TEST_F(SiteListFileTest, AListThatIsALoopOfLinksIsRefusedNamingIt) {
    namespace fs = std::filesystem;
    // sites.txt leads to b and b back to sites.txt, so following the links never reaches a file.
    fs::create_symlink("b", scratch_.Join("sites.txt"));
    fs::create_symlink("sites.txt", scratch_.Join("b"));
    const std::function<void()> uses[] = {
        [&] { ReadSiteList(holder_, ListFile()); },
        [&] { WriteSiteList(holder_, ListFile()); },
    };
    for (const auto& use : uses) {
        try {
            use();
            // Records the failure without leaving the test, so the writing is still tried when the
            // reading wrongly succeeds. FAIL() would return at once.
            ADD_FAILURE() << "no failure";
        } catch (const FileIOError& error) {
            // The error names the path the caller asked for, not the link "b" met on the way.
            EXPECT_EQ(error.GetFirstPath(), ListFile().GetText());
            EXPECT_NE(std::string(error.GetMessageText()).find("symbolic links"), std::string::npos)
                << error.GetMessageText();
        }
        EXPECT_TRUE(fs::is_symlink(scratch_.Join("sites.txt")));
        EXPECT_EQ(testing_support::EntryNames(scratch_.Path()),
                  (std::vector<std::string>{"b", "sites.txt"}));
    }
}

TEST_F(SiteListFileTest, ReadsEveryLineWhateverItsBreakAndLength) {
    const std::string longName(9000, 'n');
    struct Case {
        const char* name;
        std::string bytes;
    };
    // Each row sets a.test to "N" and then b.test to "G" in its last line, so a lost final line or
    // a break not recognised leaves b.test at "A". The lines call the sites "s" though the holder
    // knows them as "a" and "b": the address alone decides. In the UTF-16 rows the mark FF FE
    // overrides the UTF-8 that ReadSiteList asks for, and the odd byte at the end of the last row
    // forms no line of its own.
    const Case cases[] = {
        {"CR LF, last line without a break", "# c\r\nN::s::http://a.test/\r\nG::s::http://b.test/"},
        {"LF and CR", "N::s::http://a.test/\nG::s::http://b.test/\r"},
        {"a line longer than the read buffer",
         "N::" + longName + "::http://a.test/\r\nG::s::http://b.test/\r\n"},
        {"a UTF-8 byte-order mark and a UTF-8 name",
         "\xef\xbb\xbfN::caf\xc3\xa9::http://a.test/\r\nG::s::http://b.test/\r\n"},
        {"continuation bytes longer than the read buffer",
         "N::" + std::string(4200, '\x80') + "::http://a.test/\r\nG::s::http://b.test/\r\n"},
        {"UTF-16 with a lone surrogate in a comment",
         "\xff\xfe" +
             LittleEndianUTF16(u"# c\xd800\r\nN::s::http://a.test/\r\nG::s::http://b.test/\r\n")},
        {"UTF-16 cut inside its last unit",
         "\xff\xfe" + LittleEndianUTF16("N::s::http://a.test/\r\nG::s::http://b.test/\r\n") + "N"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FRSiteMapHolder holder(kSupportURL);
        holder.AddOrUpdateSite("http://a.test/", "a", "A", 1, std::nullopt, 0);
        holder.AddOrUpdateSite("http://b.test/", "b", "A", 1, std::nullopt, 0);
        WriteBytes(scratch_.Join("in.txt"), c.bytes);
        ReadSiteList(holder, FileLocation(scratch_.Join("in.txt")));
        EXPECT_EQ(holder.GetSites().at("http://a.test/").flag, "N");
        EXPECT_EQ(holder.GetSites().at("http://b.test/").flag, "G");
        // A site the list doesn't mention keeps its flag and stays unlisted.
        EXPECT_EQ(holder.GetSites().at(kSupportURL).flag, "A");
        EXPECT_FALSE(holder.GetSites().at(kSupportURL).listed);
    }
}

// Lines are applied one at a time as they are read, and nothing is rolled back: a.test keeps the
// "N" of line one, line two throws, and line three never reaches b.test.
TEST_F(SiteListFileTest, ReadingStopsAtAnUnknownSiteKeepingTheLinesBefore) {
    holder_.AddOrUpdateSite("http://a.test/", "a", "A", 1, std::nullopt, 0);
    holder_.AddOrUpdateSite("http://b.test/", "b", "A", 1, std::nullopt, 0);
    WriteBytes(scratch_.Join("in.txt"),
               "N::a::http://a.test/\r\nG::x::http://x.test/\r\nG::b::http://b.test/\r\n");
    try {
        ReadSiteList(holder_, FileLocation(scratch_.Join("in.txt")));
        FAIL() << "no BadSite";
    } catch (const BadSite& error) {
        EXPECT_STREQ(error.what(), "Invalid site[x : http://x.test/] specified.");
    }
    EXPECT_EQ(holder_.GetSites().at("http://a.test/").flag, "N");
    EXPECT_EQ(holder_.GetSites().at("http://b.test/").flag, "A");
}

TEST_F(SiteListFileTest, ListNamingSomeSitesLeavesTheOthersAsLoaded) {
    const std::string database = scratch_.Join("Ferrio.db");
    // Handed to both holders, the one that saves and the one that loads.
    FRUrlMapManager urls;
    {
        FRSiteMapHolder writer(kSupportURL, urls);
        writer.CreateTables(database, Verbosity::Quiet);
        // A fresh history gathers nothing, whatever its support site's flag says.
        EXPECT_FALSE(HasSitesToGather(writer));
        writer.AddOrUpdateSite("http://a.test/", "a", "A", 1, std::nullopt, 0);
        writer.AddOrUpdateSite("http://b.test/", "b", "A", 1, std::nullopt, 0);
        writer.SaveToDB(HistorySave::SitesOnly, Verbosity::Quiet);
    }
    FRSiteMapHolder holder(kSupportURL, urls);
    holder.CreateTables(database, Verbosity::Quiet);
    // The sites were added with "A" but come back as "N", so after loading nothing is gathered
    // until a list or another setting says so.
    holder.LoadFromDB(HistoryLoad::SitesOnly, LoadAnnouncement::Off, Verbosity::Quiet,
                      ContentSites::Flagged);
    EXPECT_FALSE(HasSitesToGather(holder));

    WriteBytes(scratch_.Join("in.txt"), "G::a::http://a.test/\r\n");
    ReadSiteList(holder, FileLocation(scratch_.Join("in.txt")));
    EXPECT_EQ(holder.GetSites().at("http://a.test/").flag, "G");
    // This "N" comes from the loading, not from the list, which names a.test alone; `listed` stays
    // false for the same reason.
    EXPECT_EQ(holder.GetSites().at("http://b.test/").flag, "N");
    EXPECT_EQ(holder.GetSites().at(kSupportURL).flag, "N");
    EXPECT_FALSE(holder.GetSites().at("http://b.test/").listed);
    // A single site flagged "G" is enough to turn the answer from false to true.
    EXPECT_TRUE(HasSitesToGather(holder));
}

}  // namespace
