/*
 * Drives a log manager from registering a writer to the lines that writer ends up with. A test
 * adds a writer, asks IsChannelEnabled so that the channel becomes known and gets a route, emits
 * lines, and then forces them out through RemoveWriter, Flush or the end of the writer thread
 * before it compares. The question has to come before the line, since a channel without a route
 * drops what is written to it. The manager keeps bare pointers to writers that live on the test's
 * stack, so each test removes its writers before they go out of scope.
 */
#include "foundation/log/log_manager.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/log/memory_log_writer.h"
#include "foundation/threads/manual_reset_event.h"

namespace {

using Lines = std::vector<std::string>;

// A manager of its own per test, with its writer thread running.
class LogManagerTest : public ::testing::Test {
protected:
    // The thread has to run before the test body: while it is stopped, IsChannelEnabled answers
    // false at once and does not even make the channel known.
    void SetUp() override { manager.StartWriterThread(); }
    void TearDown() override { manager.StopWriterThread(); }

    LogManager manager;
};

// Fails every batch until told otherwise, and notes the thread that wrote.
class FlakyWriter : public MemoryLogWriter {
public:
    using MemoryLogWriter::MemoryLogWriter;
    // Runs on whichever thread flushes: the test's own in Flush and RemoveWriter, or the
    // manager's. The name is stored before the throw, so a failed batch updates it too.
    void WriteLines(const std::vector<std::string>& lines) override {
        // Linux limits a thread name to 16 bytes with its terminating null, so this buffer holds
        // any of them.
        char name[16] = {};
        pthread_getname_np(pthread_self(), name, sizeof name);
        threadName = name;
        if (failing) throw std::runtime_error("disk full");
        MemoryLogWriter::WriteLines(lines);
        // Set last, so that a test woken by it finds both the lines and the thread name in place.
        wrote.Set();
    }
    // Atomic because the test changes it while the writer thread may be reading it.
    std::atomic<bool> failing{false};
    std::string threadName;
    ManualResetEvent wrote;
};

// The stop joins the thread, whose last act is a Flush, so the queued line is in the writer when
// StopWriterThread returns and no sleep is needed.
TEST(LogManagerStateTest, ChannelsAreDisabledWhileTheWriterThreadIsNotRunning) {
    LogManager manager;
    MemoryLogWriter writer{"critical"};
    manager.AddWriter(&writer);
    EXPECT_FALSE(manager.IsChannelEnabled("critical"));

    manager.StartWriterThread();
    EXPECT_TRUE(manager.IsChannelEnabled("critical"));
    // This makes "debug" known as well, but with an empty route, which counts as no route.
    EXPECT_FALSE(manager.IsChannelEnabled("debug"));
    manager.WriteLine("critical", "queued before the stop");
    manager.StopWriterThread();

    EXPECT_FALSE(manager.IsChannelEnabled("critical"));
    EXPECT_EQ(writer.Lines(), Lines{"critical: queued before the stop"});
    manager.RemoveWriter(&writer);
}

// The scope count goes 1, 2, 1 for the inner pair and 0 at the outer stop. The extra stop finds 0
// and returns before touching the count, so the next start takes it to 1 and begins a thread
// again; a count of -1 would have broken that.
TEST(LogManagerStateTest, WriterThreadScopesNestAndTheLastOneEndsTheThread) {
    auto manager = std::make_unique<LogManager>();
    MemoryLogWriter writer{"critical"};
    manager->AddWriter(&writer);
    manager->StartWriterThread();
    manager->StartWriterThread();
    manager->StopWriterThread();
    // The outer scope still has its thread and its channels.
    EXPECT_TRUE(manager->IsChannelEnabled("critical"));
    manager->WriteLine("critical", "after the inner scope");
    manager->StopWriterThread();
    EXPECT_FALSE(manager->IsChannelEnabled("critical"));
    EXPECT_EQ(writer.Lines(), Lines{"critical: after the inner scope"});
    // A stop without a scope changes nothing, and a new scope starts a thread again.
    manager->StopWriterThread();
    manager->StartWriterThread();
    EXPECT_TRUE(manager->IsChannelEnabled("critical"));
    manager->StopWriterThread();
    manager->RemoveWriter(&writer);
    // No thread of the nested start outlives the manager (the sanitizers see it if one does).
    manager.reset();
}

// The scope is left open on purpose: the destructor finds the thread handle still set and ends the
// thread itself. A missing stop signal would show as a test that hangs in the join.
TEST(LogManagerStateTest, DestroyingAManagerWithARunningThreadEndsTheThread) {
    auto manager = std::make_unique<LogManager>();
    manager->StartWriterThread();
    manager.reset();
}

// Only IsChannelEnabled adds to the known channels. The writer does take "debug", yet that line is
// dropped because nobody asked, just like the first "critical" line.
TEST_F(LogManagerTest, RoutesOnlyChannelsThatWereAskedAbout) {
    MemoryLogWriter writer{"critical", "debug"};
    manager.AddWriter(&writer);
    manager.WriteLine("critical", "never asked about");
    ASSERT_TRUE(manager.IsChannelEnabled("critical"));
    manager.WriteLine("critical", "asked about");
    manager.WriteLine("debug", "not asked about");
    manager.WriteLine("database", "nobody takes it");
    // Removal writes the queue on this thread, so the comparison does not depend on the writer
    // thread's period.
    manager.RemoveWriter(&writer);
    EXPECT_EQ(writer.Lines(), Lines{"critical: asked about"});
}

TEST_F(LogManagerTest, ChannelEnabledAfterRegistrationTakesEffectAtTheNextRebuild) {
    MemoryLogWriter writer{"critical"};
    manager.AddWriter(&writer);
    ASSERT_FALSE(manager.IsChannelEnabled("debug"));

    writer.EnableChannel("debug");
    // The channel is already known, so the answer comes from the route built before the writer
    // took it, not from the writer.
    EXPECT_FALSE(manager.IsChannelEnabled("debug"));
    manager.RebuildRoutes();
    EXPECT_TRUE(manager.IsChannelEnabled("debug"));

    writer.EnableChannel("database");
    // No explicit rebuild is needed here: the first question about an unknown channel rebuilds the
    // routes itself.
    EXPECT_TRUE(manager.IsChannelEnabled("database"));
    manager.RemoveWriter(&writer);
}

TEST_F(LogManagerTest, LinesWithASourceReachNoWriter) {
    MemoryLogWriter writer{"critical"};
    manager.AddWriter(&writer);
    ASSERT_TRUE(manager.IsChannelEnabled("critical"));
    manager.WriteLine("critical", "from a relay", "relay");
    manager.WriteCategorisedLine("critical", CategorisedLineFields{}, "audited", "relay");
    // Shows that the route works, so the two lines above are missing because of their source and
    // for no other reason.
    manager.WriteLine("critical", "plain");
    manager.RemoveWriter(&writer);
    EXPECT_EQ(writer.Lines(), Lines{"critical: plain"});
}

TEST_F(LogManagerTest, RemovingAWriterWritesItsQueueAtOnceAndRoutesNoMore) {
    MemoryLogWriter first{"critical"};
    MemoryLogWriter second{"critical"};
    manager.AddWriter(&first);
    // Registered twice on purpose: the writers form a set, so each line is still queued once. A
    // duplicate entry would make the expected two lines four.
    manager.AddWriter(&first);
    manager.AddWriter(&second);
    ASSERT_TRUE(manager.IsChannelEnabled("critical"));
    manager.WriteLine("critical", "one");
    manager.WriteLine("critical", "two");

    manager.RemoveWriter(&first);
    EXPECT_EQ(first.Lines(), (Lines{"critical: one", "critical: two"}));
    manager.WriteLine("critical", "three");
    manager.RemoveWriter(&second);
    EXPECT_EQ(first.Lines().size(), 2u);
    EXPECT_EQ(second.Lines(), (Lines{"critical: one", "critical: two", "critical: three"}));
    // The channel is still known and the thread still runs, but the route has become empty with
    // its last writer, which answers false.
    EXPECT_FALSE(manager.IsChannelEnabled("critical"));
}

TEST_F(LogManagerTest, WriterThreadLosesAFailedBatchAndWritesTheNextOne) {
    FlakyWriter writer{"critical"};
    writer.failing = true;
    manager.AddWriter(&writer);
    ASSERT_TRUE(manager.IsChannelEnabled("critical"));
    manager.WriteLine("critical", "lost");
    // If the writer thread took the batch first, it failed there just the same, and this call
    // waits on the flush mutex until that attempt is over. Either way "lost" is gone before the
    // flag is cleared.
    manager.Flush();
    writer.failing = false;
    manager.WriteLine("critical", "kept");

    // The thread writes the queue on its own, about once a second.
    EXPECT_TRUE(writer.wrote.Wait(60'000'000));
    EXPECT_EQ(writer.Lines(), Lines{"critical: kept"});
    // Proves that the manager's thread wrote the batch. Nothing is queued after "kept", and an
    // empty queue calls no writer, so the name does not change while it is read.
    EXPECT_EQ(writer.threadName, "Logging");
    manager.RemoveWriter(&writer);
}

// MemoryLogWriter does not override the categorised format, so the inherited default answers, and
// neither channel nor message appears in the line.
TEST_F(LogManagerTest, CategorisedLinesUseTheWritersCategorisedFormat) {
    MemoryLogWriter writer{"audit"};
    manager.AddWriter(&writer);
    ASSERT_TRUE(manager.IsChannelEnabled("audit"));
    manager.WriteCategorisedLine("audit", CategorisedLineFields{}, "m");
    manager.RemoveWriter(&writer);
    EXPECT_EQ(writer.Lines(), Lines{"Not implemented ... "});
}

// Shows a categorised line's user name beside its message.
class UserShowingWriter : public MemoryLogWriter {
public:
    using MemoryLogWriter::MemoryLogWriter;
    // Passes both texts through untouched, so any escape in the result was made by the manager.
    std::string FormatCategorisedLine(std::string_view, const CategorisedLineFields& fields,
                                      std::string_view message) override {
        return fields.user + "|" + std::string(message);
    }
};

// Whatever a writer does with a line, the bytes that are not text reach it escaped.
TEST_F(LogManagerTest, EveryWriterGetsTheBytesThatAreNotTextEscaped) {
    UserShowingWriter writer{"debug", "audit"};
    manager.AddWriter(&writer);
    ASSERT_TRUE(manager.IsChannelEnabled("debug"));
    ASSERT_TRUE(manager.IsChannelEnabled("audit"));
    using namespace std::string_literals;
    // The s suffix keeps the whole literal; as a plain C string it would end at the null byte
    // after "tools".
    manager.WriteLine("debug", "folder tools\0sub, site caf\xE9\x1B[2J"s);
    manager.WriteCategorisedLine("audit", CategorisedLineFields{.user = "ad\xFFmin"},
                                 "caf\xC3\xA9\r\n\tok");
    manager.RemoveWriter(&writer);
    // The null, the lone E9, the escape character and the FF turn into \xNN text, while the valid
    // UTF-8 pair C3 A9 and the \r\n\t pass unchanged.
    EXPECT_EQ(writer.Lines(), (Lines{"debug: folder tools\\x00sub, site caf\\xE9\\x1B[2J",
                                     "ad\\xFFmin|caf\xC3\xA9\r\n\tok"}));
}

}  // namespace
