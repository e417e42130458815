#pragma once
// ManyVersion: a version vector of 128 unsigned 32-bit components, the components after
// the last non-zero one being zero (held without them, so a zero vector holds nothing).
// Vectors of up to kInlineComponents components, as most are, live inside the value,
// which is no larger than a vector's handle: a file list holds two per entry, and a heap
// block each made reading one slow.
// ManyVersionMaker reads the text form ("3, 0, 12") into one: numbers separated by ","
// and white space, the first 128 kept, everything from any other byte on ignored. A
// value type; a maker serves one stream at a time on one thread and throws nothing.
// The maker holds a short text back and reads the plain form ("1,0,3") itself, which
// is what file lists hold; any other text goes through the lexer.

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <utility>

#include "foundation/grammar/lexemes.h"
#include "foundation/grammar/lexer.h"

class ManyVersion {
public:
    static constexpr std::size_t kComponents = 128;
    static constexpr std::size_t kInlineComponents = 3;

    ManyVersion() = default;
    // The components in order; those beyond the 128th are dropped.
    ManyVersion(std::initializer_list<std::uint32_t> components);
    ManyVersion(const std::uint32_t* first, const std::uint32_t* last);
    ManyVersion(const ManyVersion& other) { Assign(other.Data(), other.count_); }
    ManyVersion& operator=(const ManyVersion& other);
    // The source is left a zero vector.
    ManyVersion(ManyVersion&& other) noexcept
        : spilled_(std::move(other.spilled_)), inline_(other.inline_), count_(other.count_) {
        other.count_ = 0;
    }
    ManyVersion& operator=(ManyVersion&& other) noexcept {
        if (this != &other) {
            spilled_ = std::move(other.spilled_);
            inline_ = other.inline_;
            count_ = other.count_;
            other.count_ = 0;
        }
        return *this;
    }
    ~ManyVersion() = default;

    // 0 beyond the stored components.
    std::uint32_t operator[](std::size_t index) const { return index < count_ ? Data()[index] : 0; }
    bool IsZero() const { return count_ == 0; }

    // Every component at least the other's.
    bool Covers(const ManyVersion& other) const;
    bool StrictlyCovers(const ManyVersion& other) const { return Covers(other) && *this != other; }
    // At the first differing component the other's is the greater, or both are equal.
    bool IsNotAbove(const ManyVersion& other) const;
    // Component-wise maximum.
    static ManyVersion Maximum(const ManyVersion& a, const ManyVersion& b);

    friend bool operator==(const ManyVersion& a, const ManyVersion& b);

private:
    // Stores what it reads straight into its target.
    friend class ManyVersionMaker;

    const std::uint32_t* Data() const { return spilled_ ? spilled_.get() : inline_.data(); }
    // Stores the components without the zeros that end them; at most kComponents.
    void Assign(const std::uint32_t* first, std::size_t count);

    std::unique_ptr<std::uint32_t[]> spilled_;  // null while the components fit inline_
    std::array<std::uint32_t, kInlineComponents> inline_{};
    std::uint32_t count_ = 0;  // the last stored component is never 0
};

class ManyVersionMaker : private NumeralLexemeAcceptor,
                         private CharacterLexemeAcceptor,
                         private TextLexemeAcceptor,
                         private EndLexemeAcceptor {
public:
    ManyVersionMaker();
    ManyVersionMaker(const ManyVersionMaker&) = delete;
    ManyVersionMaker& operator=(const ManyVersionMaker&) = delete;

    // The receiver of the text; the target (not owned) is overwritten at its Finish.
    DataReceiver& SetTarget(ManyVersion& target);

private:
    // Keeps up to kHeldBytes of text; at Finish reads the plain form directly, and
    // hands anything else, or a longer text, to the lexer.
    class PlainFormReader : public DataReceiver {
    public:
        static constexpr std::size_t kHeldBytes = 64;

        explicit PlainFormReader(ManyVersionMaker& maker) : maker_(maker) {}
        void Start() override;
        using DataReceiver::Receive;
        void Receive(const char* begin, const char* end) override;
        void Finish() override;
        void Reset() {
            heldSize_ = 0;
            handedOver_ = false;
        }

    private:
        void HandOver();

        ManyVersionMaker& maker_;
        std::array<char, kHeldBytes> held_{};
        std::size_t heldSize_ = 0;
        bool handedOver_ = false;
    };

    class VersionLexer : public Lexer {
    public:
        explicit VersionLexer(ManyVersionMaker& maker);

    protected:
        Lexeme& LexemeFor(char firstByte) override;

    private:
        CharacterLexeme separator_;
        NumeralLexeme numeral_;
        IgnoredTextLexeme blanks_;
        TextLexeme rest_;
    };

    void AcceptNumeral(std::uint32_t start, std::uint32_t end, std::uint64_t value) override;
    void AcceptNumeralOverflow(std::uint32_t start, std::uint32_t end) override;
    void AcceptCharacter(std::uint32_t, std::uint32_t, char) override {}
    void AcceptText(std::uint32_t, std::uint32_t, const char*, const char*) override {}
    void Start() override { count_ = 0; }
    void AcceptEnd(std::uint32_t end) override;

    void Store(std::uint32_t value);

    ManyVersion* target_ = nullptr;
    std::array<std::uint32_t, ManyVersion::kComponents> written_{};
    std::size_t count_ = 0;
    VersionLexer lexer_;
    PlainFormReader plainFormReader_{*this};
};
