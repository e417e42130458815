#pragma once
// ResponseHeadParser: reads the head of one HTTP response as it arrives, in chunks of
// any size. Lines end at CR or LF (the LF of a CR LF pair is skipped); an empty line ends
// the head. It keeps the head text (lower-cased once complete), the status code, the
// content length, chunked transfer encoding, a proxy's keep-alive and the server and
// proxy challenges, each challenge line with its line-end byte. A head above 64 KiB
// throws Http_err_SOCKET_RECEIVE. One exchange, one thread.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class ResponseHeadParser {
public:
    static constexpr std::size_t kMaximumHeadSize = 64 * 1024;

    // Consumes bytes until the head is complete; returns how many it took.
    [[nodiscard]] std::size_t Feed(const char* begin, const char* end);
    bool IsComplete() const { return complete_; }
    // After a head that ended with CR: 1 when the next byte is the LF that belongs to it
    // (skip it), else 0. Empty input leaves the question for the next bytes.
    [[nodiscard]] std::size_t FinalLineFeedLength(const char* begin, const char* end);

    // 0 when the first line is no "HTTP/" status line or the head is incomplete.
    std::uint32_t StatusCode() const { return statusCode_; }
    bool HasContentLength() const { return hasContentLength_; }
    // 0 for a value that is not all digits (spaces skipped) or beyond 64 bits.
    std::uint64_t ContentLength() const { return contentLength_; }
    bool IsChunked() const { return chunked_; }
    bool KeepsProxyConnection() const { return keepAlive_; }
    std::string_view Head() const { return head_; }
    const std::string& ServerChallenges() const { return serverChallenges_; }
    const std::string& ProxyChallenges() const { return proxyChallenges_; }

private:
    void Append(char byte);
    void ExamineLine(std::size_t lineEnd);
    void ExamineField(std::string_view line, std::size_t lineEnd);

    std::string head_;
    std::size_t lineStart_ = 0;
    bool lastWasLineEnd_ = false;
    bool lastWasCR_ = false;
    bool awaitingFinalLF_ = false;
    bool complete_ = false;
    std::uint32_t statusCode_ = 0;
    bool hasContentLength_ = false;
    std::uint64_t contentLength_ = 0;
    bool chunked_ = false;
    bool keepAlive_ = false;
    std::string serverChallenges_;
    std::string proxyChallenges_;
};
