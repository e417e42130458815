/*
 * Runs the site digest reader over scratch folders and checks which Mendules reach the handler and
 * which problems come back. Each test writes its files first, hands the folder to
 * ReadSiteDigestFiles with a recording handler, and compares the recorded IDs with those planted
 * in the files. A bad Mendule or file ends up in the returned report while reading goes on; a set
 * cancel flag ends the read with an exception instead.
 */
#include "model/digest/site_digest_reader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "foundation/base/debuggable_exception.h"
#include "model/digest/recording_handler_test_support.h"
#include "testing/scratch_directory.h"
#include "testing/site_folder_generator.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;
using testing_support::DigestMessage;
using testing_support::MenduleMessage;
using testing_support::WriteSiteFile;

// A digest of one Mendule whose ID tells which file it came from.
std::string OneMendule(int id) {
    return DigestMessage({}, {MenduleMessage({std::to_string(id), "From file", {}})});
}

TEST(SiteDigestReader, ReadsOnlyFilesEndingInMnd) {
    testing_support::ScratchDirectory site;
    WriteSiteFile(site.Path(), "A.MND", OneMendule(1));
    WriteSiteFile(site.Path(), "b.mnd", OneMendule(2));
    WriteSiteFile(site.Path(), "c.mnd.bak", OneMendule(3));
    WriteSiteFile(site.Path(), "d.mndx", OneMendule(4));
    WriteSiteFile(site.Path(), "mnd", OneMendule(5));
    WriteSiteFile(site.Join("e.mnd"), "f.mnd", OneMendule(6));

    RecordingMenduleHandler handler;
    const SiteProblemReport problems =
        ReadSiteDigestFiles(FileLocation(site.Path().string()), "Site", 0, nullptr, handler);

    EXPECT_THAT(problems, IsEmpty());
    EXPECT_THAT(handler.order, UnorderedElementsAre(1, 2));
    EXPECT_EQ(handler.byId.at(1).FindField("Digest File Name", 0), "A.MND");
}

TEST(SiteDigestReader, MissingFolderReadsNothing) {
    testing_support::ScratchDirectory site;
    RecordingMenduleHandler handler;
    // The second path names a regular file where a folder is expected; it must give the same empty
    // result as a path that does not exist.
    for (const std::string& path : {site.Join("absent"), site.Join("file.mnd")}) {
        SCOPED_TRACE(path);
        WriteSiteFile(site.Path(), "file.mnd", OneMendule(1));
        EXPECT_THAT(ReadSiteDigestFiles(FileLocation(path), "Site", 0, nullptr, handler),
                    IsEmpty());
        EXPECT_THAT(handler.order, IsEmpty());
    }
}

TEST(SiteDigestReader, SampleSiteReadsAroundItsBadMendules) {
    testing_support::ScratchDirectory site;
    testing_support::WriteSampleSite(site.Path());
    RecordingMenduleHandler handler;
    // Makes the handler fail for this subject, so ID 2 is absent from the order below and appears
    // in the report.
    handler.failSubjects = {"Second"};

    const SiteProblemReport problems =
        ReadSiteDigestFiles(FileLocation(site.Path().string()), "Site", 0, nullptr, handler);

    EXPECT_THAT(handler.order, UnorderedElementsAre(1, 4, 5, 10, 20, 21, 30, 40, 41));
    // A Mendule without a valid ID is listed under ID 0, which leaves the subject and file name to
    // tell it apart.
    EXPECT_THAT(problems,
                UnorderedElementsAre(
                    SiteProblem{0, "No id here", "plain.mnd", "Mendule ID is invalid"},
                    SiteProblem{2, "Second", "plain.mnd", "settings XML is not well formed"}));
    EXPECT_THAT(handler.Contents(10, "Parent Relevance"), ElementsAre("outer", "inner"));
    EXPECT_THAT(handler.Contents(10, "Delay"), ElementsAre("01:00:00"));
    EXPECT_THAT(handler.Contents(20, "ActionScript"),
                ElementsAre("line 1\nline 2", "line 1\nline 2"));
}

TEST(SiteDigestReader, BrokenFileIsReportedAndOthersRead) {
    testing_support::ScratchDirectory site;
    WriteSiteFile(site.Path(), "a.mnd", OneMendule(1));
    // The MIME layer refuses the second Mendule's Content-Type; the first one stays read.
    WriteSiteFile(site.Path(), "b.mnd",
                  DigestMessage({}, {MenduleMessage({"2", "Before", {}}),
                                     "Subject: Bad type\r\nX-Mendule-ID: 4\r\n"
                                     "Content-Type: text@plain\r\n\r\nbody\r\n"}));
    WriteSiteFile(site.Path(), "c.mnd", OneMendule(3));
    RecordingMenduleHandler handler;

    const SiteProblemReport problems =
        ReadSiteDigestFiles(FileLocation(site.Path().string()), "Site", 0, nullptr, handler);

    // ElementsAre also fixes the order: a.mnd, the readable start of b.mnd, then c.mnd. ID 4 never
    // arrives.
    EXPECT_THAT(handler.order, ElementsAre(1, 2, 3));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].FileName, "b.mnd");
}

TEST(SiteDigestReader, CancelStopsBeforeTheNextEntry) {
    testing_support::ScratchDirectory site;
    WriteSiteFile(site.Path(), "a.mnd", OneMendule(1));
    // Already non-zero before the call, so the exception must come before a.mnd is read.
    const volatile std::uint8_t cancel = 1;
    RecordingMenduleHandler handler;
    EXPECT_THROW(
        (void)ReadSiteDigestFiles(FileLocation(site.Path().string()), "Site", 0, &cancel, handler),
        UserCancelled);
    EXPECT_THAT(handler.order, IsEmpty());
}

}  // namespace
