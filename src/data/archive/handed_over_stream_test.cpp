#include "data/archive/handed_over_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>

namespace {

std::string Pattern(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 131 + i / 977);
    return bytes;
}

// Everything the reader gets, read in pieces of the given size.
std::string ReadAll(HandedOverStream& stream, std::size_t piece) {
    std::string bytes;
    std::string buffer(piece, '\0');
    while (stream.HasMore()) {
        ByteRange range(buffer.data(), buffer.data() + piece);
        stream.ReadSome(range);
        bytes.append(buffer.data(), range.current);
    }
    return bytes;
}

TEST(HandedOverStreamTest, CarriesTheStreamAcrossThreadsWhateverTheCuts) {
    const struct {
        std::size_t blockSize, blockCount, size, writePiece, readPiece;
    } cases[] = {
        {16, 2, 1000, 1, 3},            // writes far smaller than a block
        {16, 2, 1000, 100, 1000},       // writes spanning several blocks
        {4096, 4, 64 * 1024, 4096, 7},  // whole blocks, reads much smaller
        {4096, 4, 5000, 5000, 65536},   // one partial block at the end
        {4096, 4, 0, 1, 1},             // nothing at all
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.blockSize << " x " << c.blockCount << ", " << c.size
                                          << " bytes in " << c.writePiece);
        const std::string bytes = Pattern(c.size);
        HandedOverStream stream(c.blockSize, c.blockCount);
        std::string read;
        std::thread reader([&] { read = ReadAll(stream, c.readPiece); });
        for (std::size_t at = 0; at < bytes.size(); at += c.writePiece) {
            const std::size_t count = std::min(c.writePiece, bytes.size() - at);
            stream.Write(bytes.data() + at, bytes.data() + at + count);
        }
        stream.EndStream();
        reader.join();
        EXPECT_EQ(read, bytes);
    }
}

TEST(HandedOverStreamTest, EitherSideMayStopEarly) {
    // The writer gives up while the reader waits for more.
    HandedOverStream abandoned(16, 2);
    bool raised = false;
    std::thread reader([&] {
        char bytes[100];
        try {
            abandoned.ReadExactly(bytes, bytes + sizeof bytes);
        } catch (const HandedOverStreamAbandoned&) {
            raised = true;
        }
    });
    const std::string some = Pattern(40);
    abandoned.Write(some.data(), some.data() + some.size());
    abandoned.Abandon();
    reader.join();
    EXPECT_TRUE(raised);

    // The reader stops after a few bytes: the writer, far beyond the ring, is not held.
    HandedOverStream closed(16, 2);
    std::string first(5, '\0');
    std::thread closer([&] {
        closed.ReadExactly(first.data(), first.data() + first.size());
        closed.Close();
    });
    const std::string many = Pattern(10'000);
    closed.Write(many.data(), many.data() + many.size());
    closed.EndStream();
    closer.join();
    EXPECT_EQ(first, many.substr(0, 5));
}

}  // namespace
