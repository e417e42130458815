/*
 * Exercises SendRange over a real local socket pair rather than a mock. The fixture opens a
 * sending end, a receiving end and a descriptor that is no socket, and closes whatever is still
 * open after each test. The tests send through the non-blocking end, read back through Receive,
 * and check both the returned count and where range.current stands, because callers resume from
 * that pointer.
 */
#include "net/sockets/socket_send.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "net/sockets/socket_error.h"

namespace {

// A connected pair of local stream sockets; the sending end does not block.
class SocketPair : public ::testing::Test {
public:
    void SetUp() override {
        int ends[2];
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
        sender_ = ends[0];
        receiver_ = ends[1];
        // The receiving end stays blocking, so Receive can wait for bytes while a full sender
        // answers at once.
        ASSERT_EQ(::fcntl(sender_, F_SETFL, O_NONBLOCK), 0);
        notSocket_ = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        ASSERT_GE(notSocket_, 0);
    }
    void TearDown() override {
        // A descriptor of -1 was never opened, or was closed by the test itself, and is skipped.
        if (sender_ >= 0) ::close(sender_);
        if (receiver_ >= 0) ::close(receiver_);
        if (notSocket_ >= 0) ::close(notSocket_);
    }

    // Loops because a stream may deliver the bytes in smaller pieces than asked for. A closed peer
    // or an error ends the loop early, and the result is then shorter than count. Asking for more
    // than was sent blocks while the sender stays open.
    std::string Receive(std::size_t count) {
        std::string bytes(count, '\0');
        std::size_t got = 0;
        while (got < count) {
            ssize_t n = ::recv(receiver_, bytes.data() + got, count - got, 0);
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        bytes.resize(got);
        return bytes;
    }

    int sender_ = -1;
    int receiver_ = -1;
    int notSocket_ = -1;
};

TEST_F(SocketPair, SendsInPiecesAndAdvancesTheRange) {
    const std::string message = "arrival record 0123456789";
    // The message has 25 bytes, so a piece size of 7 gives sends of 7, 7, 7 and 4 bytes; min()
    // cuts the last one.
    for (std::size_t piece : {std::size_t{1}, std::size_t{7}, message.size()}) {
        SCOPED_TRACE(piece);
        std::size_t offset = 0;
        while (offset < message.size()) {
            std::size_t length = std::min(piece, message.size() - offset);
            ConstByteRange range(message.data() + offset, message.data() + offset + length);
            std::size_t sent = SendRange(sender_, range, 0);
            EXPECT_EQ(sent, length);
            EXPECT_EQ(range.current, message.data() + offset + sent);
            offset += sent;
        }
        EXPECT_EQ(Receive(message.size()), message);
    }
}

TEST_F(SocketPair, FullSocketAnswersSendLaterAndKeepsTheRange) {
    const std::vector<char> block(65536, 'x');
    std::size_t queued = 0;
    std::size_t sent = 0;
    // Nobody reads during this loop, so the buffer fills until a send returns 0. A partly accepted
    // block still counts towards queued, and the limit of 1 GiB keeps the loop from running
    // forever.
    do {
        ConstByteRange range(block.data(), block.data() + block.size());
        sent = SendRange(sender_, range, 0);
        queued += sent;
        ASSERT_LT(queued, std::size_t{1} << 30) << "the socket never filled";
    } while (sent > 0);

    ConstByteRange range(block.data(), block.data() + block.size());
    EXPECT_EQ(SendRange(sender_, range, 0), 0u);
    EXPECT_EQ(range.current, block.data());

    // Once the peer reads, the same range goes out.
    EXPECT_EQ(Receive(queued).size(), queued);
    EXPECT_GT(SendRange(sender_, range, 0), 0u);
    EXPECT_GT(range.current, block.data());
}

TEST_F(SocketPair, EmptyRangeSendsNothing) {
    // Both ends of the range point at a real byte, so it is empty without being null.
    const char byte = 0;
    ConstByteRange range(&byte, &byte);
    EXPECT_EQ(SendRange(sender_, range, 0), 0u);
}

TEST_F(SocketPair, FailuresRaiseTheSocketErrorOfTheirCode) {
    struct Case {
        const char* name;
        std::function<int(SocketPair&)> target;
        std::uint32_t code;
    };
    // A closed peer must not raise SIGPIPE: the test would die instead of failing.
    const Case cases[] = {
        {"peer closed",
         [](SocketPair& pair) {
             ::close(pair.receiver_);
             // Marked as closed so that TearDown does not close the same descriptor number a
             // second time.
             pair.receiver_ = -1;
             return pair.sender_;
         },
         10054},
        {"no descriptor", [](SocketPair&) { return -1; }, 10009},
        {"not a socket", [](SocketPair& pair) { return pair.notSocket_; }, 10038},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const std::string bytes = "abc";
        ConstByteRange range(bytes.data(), bytes.data() + bytes.size());
        // Picking the target also prepares the case: the first row closes the receiving end here.
        // The later rows do not use the pair, so they can run after it.
        int target = row.target(*this);
        try {
            static_cast<void>(SendRange(target, range, 0));
            ADD_FAILURE() << "nothing thrown";
        } catch (const SocketError& error) {
            EXPECT_EQ(error.GetErrorCode(), row.code);
        }
        // A throwing send must leave the range where it was, as SendRange moves it only after
        // success.
        EXPECT_EQ(range.current, bytes.data());
    }
}

}  // namespace
