/*
 * Feed copies the head byte by byte into head_, with one line-end byte per line, and examines a
 * line as soon as it ends. The first line gives the status code, later ones go to ExamineField,
 * which keeps what the client acts on. All state between bytes is in members, so a chunk may end
 * anywhere, even between CR and LF. After completion the caller asks FinalLineFeedLength about the
 * LF that may still follow.
 */
#include "net/socketclient/response_head_parser.h"

#include "foundation/text/ascii_case.h"
#include "foundation/text/numerals.h"
#include "net/socketclient/socket_client_errors.h"

namespace {

std::string_view SkipBlanks(std::string_view text) {
    // Text of blanks alone gives an empty view at its end.
    std::size_t first = text.find_first_not_of(" \t");
    return first == std::string_view::npos ? text.substr(text.size()) : text.substr(first);
}

std::uint32_t ParseStatusCode(std::string_view line) {
    std::size_t blank = line.find_first_of(" \t");
    if (blank == std::string_view::npos) return 0;
    std::string_view rest = SkipBlanks(line.substr(blank));
    // For "HTTP/1.1 200 OK" the rest is "200 OK" and digits is 3. When digits run to the end of
    // the line, npos makes substr take them all.
    std::size_t digits = rest.find_first_not_of("0123456789");
    std::uint32_t code = 0;
    if (TryParseDecimalUInt32(rest.substr(0, digits), code) != NumeralStatus::Ok) return 0;
    return code;
}

std::uint64_t ParseContentLength(std::string_view value) {
    std::string digits;
    // Spaces are dropped wherever they stand, so "1 0" reads as 10; a tab stays and makes the
    // value 0.
    for (char byte : value)
        if (byte != ' ') digits += byte;
    std::uint64_t length = 0;
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return 0;
    if (ScanDecimalUInt64(digits, length) != NumeralStatus::Ok) return 0;
    return length;
}

}  // namespace

std::size_t ResponseHeadParser::Feed(const char* begin, const char* end) {
    const char* at = begin;
    while (at < end && !complete_) {
        char byte = *at++;
        // The CR has already ended the line; counting its LF too would look like an empty line and
        // end the head early.
        if (byte == '\n' && lastWasCR_) {
            lastWasCR_ = false;
            continue;
        }
        lastWasCR_ = byte == '\r';
        if (byte != '\r' && byte != '\n') {
            Append(byte);
            lastWasLineEnd_ = false;
            continue;
        }
        Append(byte);
        // Two line ends with no other byte between them are an empty line. The flag starts as
        // false, so one blank line before the status line does not end the head.
        if (lastWasLineEnd_) {
            complete_ = true;
            awaitingFinalLF_ = lastWasCR_;
            // Lower-casing waits until the lines have been examined, because challenge values are
            // copied with their case intact.
            for (char& headByte : head_) headByte = AsciiToLower(headByte);
            break;
        }
        // The index is that of the line-end byte just appended. lineStart_ must still point to the
        // start of this line, so it moves only afterwards.
        ExamineLine(head_.size() - 1);
        lineStart_ = head_.size();
        lastWasLineEnd_ = true;
    }
    return static_cast<std::size_t>(at - begin);
}

std::size_t ResponseHeadParser::FinalLineFeedLength(const char* begin, const char* end) {
    // Empty input returns before the flag is cleared, so the question stays open; any byte settles
    // it for good.
    if (!awaitingFinalLF_ || begin >= end) return 0;
    awaitingFinalLF_ = false;
    return *begin == '\n' ? 1 : 0;
}

void ResponseHeadParser::Append(char byte) {
    // Checked before the byte is added, so a head of exactly 65,536 bytes still passes.
    if (head_.size() >= kMaximumHeadSize) throw Http_err_SOCKET_RECEIVE();
    head_ += byte;
}

void ResponseHeadParser::ExamineLine(std::size_t lineEnd) {
    std::string_view line(head_.data() + lineStart_, lineEnd - lineStart_);
    if (lineStart_ == 0) {
        if (StartsWithIgnoringCase(line, "http/")) statusCode_ = ParseStatusCode(line);
        return;
    }
    ExamineField(line, lineEnd);
}

void ResponseHeadParser::ExamineField(std::string_view line, std::size_t lineEnd) {
    std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) return;
    // The name keeps its colon, so a blank before the colon prevents a match.
    std::string_view name = line.substr(0, colon + 1);
    std::string_view value = SkipBlanks(line.substr(colon + 1));
    if (EqualIgnoringCase(name, "content-length:")) {
        hasContentLength_ = true;
        contentLength_ = ParseContentLength(value);
    } else if (EqualIgnoringCase(name, "transfer-encoding:")) {
        chunked_ = StartsWithIgnoringCase(value, "chunked");
    } else if (EqualIgnoringCase(name, "proxy-connection:")) {
        keepAlive_ = StartsWithIgnoringCase(value, "keep-alive");
    } else if (EqualIgnoringCase(name, "www-authenticate:")) {
        // The line-end byte separates this challenge from the next when the field is repeated. The
        // other fields are overwritten instead, so their last line counts.
        serverChallenges_.append(value).push_back(head_[lineEnd]);
    } else if (EqualIgnoringCase(name, "proxy-authenticate:")) {
        proxyChallenges_.append(value).push_back(head_[lineEnd]);
    }
}
