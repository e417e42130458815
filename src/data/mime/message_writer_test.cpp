/*
 * Checks the exact bytes MessageWriter produces, first from events sent by hand, then with the
 * writer placed behind LineMaker and MessageMaker as the receiver of a parsed message.
 */
#include "data/mime/message_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "data/mime/line_maker.h"
#include "data/mime/message_maker.h"
#include "testing/mime_recorders.h"

using testing_support::FeedInChunks;
using testing_support::kChunkSizes;
using testing_support::LineBytes;
using testing_support::MessageRecorder;

TEST(MessageWriterTest, WritesFieldsFoldedWithATab) {
    LineBytes output;
    MessageWriter writer;
    writer.SetOutput(output);
    writer.Start(0);
    WriteHeaderFieldAt(writer, 0, "subject", "a\r\nb", 0);
    WriteHeaderFieldAt(writer, 0, "X-Kept-Case", "v", 0);
    LineReceiver& body = writer.StartBody(0);
    body.Start(0);
    body.ReceiveText("line 1");
    body.ReceiveLineBreak(0, 0);
    body.ReceiveText("line 2");
    body.Finish(0);
    writer.Finish(0);
    EXPECT_EQ(output.bytes, "subject: a\r\n\tb\r\nX-Kept-Case: v\r\n\r\nline 1\r\nline 2");
}

// Here the parser has already unfolded the subject and lowered the names, so the writer meets no
// break in the value and writes no TAB.
TEST(MessageWriterTest, WhatItWritesReadsBackTheSame) {
    const std::string message =
        "Subject: hello\r\n world\r\nContent-Type: text/plain\r\n\r\nfirst\r\n\r\nlast";
    for (std::size_t chunk : kChunkSizes) {
        SCOPED_TRACE(chunk);
        LineBytes output;
        MessageWriter writer;
        writer.SetOutput(output);
        MessageMaker parse(writer);
        LineMaker lines(parse);
        FeedInChunks(lines, message, chunk);
        EXPECT_EQ(output.bytes,
                  "subject: hello world\r\ncontent-type: text/plain\r\n\r\nfirst\r\n\r\nlast");
    }
}
