#include "data/mime/message_maker.h"

#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "data/mime/line_maker.h"
#include "foundation/pipeline/pipeline_operations.h"
#include "foundation/text/ascii_case.h"

HeaderMaker::HeaderMaker()
    : blanks_(&GetAsciiBlankSet()), ignore_(&GetIgnoreDataReceiver()), value_(ignore_) {}

void HeaderMaker::Start(StreamOffset offset) {
    nameLength_ = 0;
    value_ = ignore_;
    fieldOpen_ = false;
    lastBreakBegin_ = lastBreakEnd_ = offset;
    state_ = State::LineStart;
}

void HeaderMaker::ReceiveLineBreak(StreamOffset begin, StreamOffset end) {
    lastBreakBegin_ = begin;
    lastBreakEnd_ = end;
    state_ = State::LineStart;
}

inline void HeaderMaker::BeginLine(const char* begin) {
    if (blanks_->Contains(*begin)) {
        // A continuation line: the fold becomes one space.
        value_->Receive(" ");
        state_ = State::WhiteSpace;
        return;
    }
    value_->Finish();
    value_ = ignore_;
    nameLength_ = 0;
    if (fieldOpen_) {
        downstream_->EndHeader(lastBreakBegin_);
        fieldOpen_ = false;
    }
    state_ = State::Name;
}

inline const char* HeaderMaker::ReadName(const char* begin, const char* end) {
    std::size_t length = nameLength_;
#if defined(__SSE2__)
    // The first sixteen bytes of a line, or the whole of a line of up to 32 bytes, hold
    // the colon of most names: then the name is found and lowered in one or two blocks of
    // sixteen, the second one ending where the line ends (bytes after the colon are
    // lowered too, into the buffer's room, and not counted). Nothing is read beyond the
    // text; a longer name, or a shorter line, goes through the loop below.
    static_assert(kNameCapacity >= 32);
    const std::ptrdiff_t size = end - begin;
    if (length == 0 && size >= 16) {
        const auto colonsOf = [](__m128i bytes) {
            return static_cast<unsigned>(
                _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(':'))));
        };
        const auto lowered = [](__m128i bytes) {
            const __m128i capitals = _mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8('A' - 1)),
                                                   _mm_cmplt_epi8(bytes, _mm_set1_epi8('Z' + 1)));
            return _mm_or_si128(bytes, _mm_and_si128(capitals, _mm_set1_epi8(0x20)));
        };
        const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(begin));
        if (const unsigned colons = colonsOf(first); colons != 0) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(name_), lowered(first));
            length = static_cast<std::size_t>(__builtin_ctz(colons));
            begin += length;
        } else if (size <= 32) {
            // Overlaps the first block, which holds no colon.
            const __m128i last = _mm_loadu_si128(reinterpret_cast<const __m128i*>(end - 16));
            if (const unsigned colons = colonsOf(last); colons != 0) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(name_), lowered(first));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(name_ + (size - 16)), lowered(last));
                length = static_cast<std::size_t>(size - 16) +
                         static_cast<std::size_t>(__builtin_ctz(colons));
                begin += length;
            }
        }
    }
#endif
    // Lowered as the colon is looked for: names are short, shorter than a memchr call
    // costs. Bytes beyond the buffer's capacity are dropped.
    for (; begin != end && *begin != ':'; ++begin) {
        if (length < kNameCapacity) name_[length++] = AsciiToLower(*begin);
    }
    nameLength_ = length;
    if (begin == end) return end;
    if (nameLength_ < kNameCapacity) {
        value_ = &downstream_->StartHeader(lastBreakEnd_, std::string_view(name_, nameLength_));
        fieldOpen_ = true;
        value_->Start();
    }
    state_ = State::WhiteSpace;
    return begin + 1;
}

void HeaderMaker::ReceiveText(const char* begin, const char* end) {
    // Within a line the states only follow one another in this order (a continuation line
    // goes from the line start to the white space), so one pass through them reads a
    // whole line, or goes on from where its last piece stopped.
    if (begin == end) return;
    if (state_ == State::LineStart) BeginLine(begin);
    if (state_ == State::Name) {
        begin = ReadName(begin, end);
        if (begin == end) return;
    }
    if (state_ == State::WhiteSpace) {
        while (begin != end && blanks_->Contains(*begin)) ++begin;
        if (begin == end) return;
        state_ = State::Value;
    }
    value_->Receive(begin, end);
}

void HeaderMaker::Finish(StreamOffset offset) {
    value_->Finish();
    value_ = ignore_;
    if (fieldOpen_) {
        downstream_->EndHeader(offset == lastBreakEnd_ ? lastBreakBegin_ : offset);
        fieldOpen_ = false;
    }
}

void MessageMaker::Start(StreamOffset offset) {
    header_.Connect(*downstream_);
    current_ = &header_;
    atLineStart_ = true;
    inHeader_ = true;
    downstream_->Start(offset);
    header_.Start(offset);
}

void MessageMaker::ReceiveText(const char* begin, const char* end) {
    if (begin == end) return;  // only a line of length zero ends the header
    current_->ReceiveText(begin, end);
    atLineStart_ = false;
}

void MessageMaker::ReceiveLineBreak(StreamOffset begin, StreamOffset end) {
    if (atLineStart_ && inHeader_) {
        header_.Finish(begin);
        inHeader_ = false;
        current_ = &downstream_->StartBody(end);
        current_->Start(end);
    } else if (current_ == &header_) {
        // Called directly: every header line of every message ends so.
        header_.HeaderMaker::ReceiveLineBreak(begin, end);
    } else {
        current_->ReceiveLineBreak(begin, end);
    }
    atLineStart_ = true;
}

void MessageMaker::ReceiveLines(const TextLine* first, const TextLine* last) {
    // The header maker is called directly: this is the per-line cost of every message.
    for (; first != last && inHeader_; ++first) {
        if (first->begin != first->end) {
            header_.HeaderMaker::ReceiveText(first->begin, first->end);
            atLineStart_ = false;
        }
        if (first->HasBreak()) MessageMaker::ReceiveLineBreak(first->breakBegin, first->breakEnd);
    }
    if (first != last) current_->ReceiveLines(first, last);
}

void MessageMaker::Finish(StreamOffset offset) {
    current_->Finish(offset);
    if (inHeader_) {
        LineReceiver& body = downstream_->StartBody(offset);
        body.Start(offset);
        body.Finish(offset);
    }
    downstream_->Finish(offset);
}

void PumpReaderToMessageReceiver(DataReader& reader, MessageReceiver& receiver) {
    MessageMaker message(receiver);
    LineMaker lines(message);
    PumpReaderToReceiver(reader, lines);
}
