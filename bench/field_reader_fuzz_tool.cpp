// Mutation fuzzing of the field-definition reader: seed documents are damaged at random
// (bytes flipped, markup inserted, ranges deleted, duplicated or spliced from another
// seed) and read for the given number of seconds. Reading may throw; anything else, a
// crash or a sanitizer report, is a fault. Before every read the input is written to the
// named file, so the input of a crash stays behind for a regression case.
//   field_reader_fuzz_tool <seconds> <last-input-file> [random-seed]

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <random>
#include <string>
#include <vector>

#include "model/content/field_definition_xml.h"

namespace {

const std::vector<std::string>& Seeds() {
    static const std::vector<std::string> seeds = {
        WriteFieldsXML({MakeObjectField("Body", 0, "a<b&c\r\n"),
                        MakeObjectField("Relevance", 1, "exists file \"x\""),
                        MakeObjectField("Relevance", 2, "]]> & &amp; caf\xc3\xa9")}),
        "<Root><F><A>ActionScript</A><B>1</B><C>x &amp; y</C></F>"
        "<F><A>Settings</A><B>0</B><C>&lt;a/&gt;</C></F></Root>",
        "<?xml version=\"1.0\"?><!DOCTYPE r [<!ELEMENT r ANY>]><!-- c --><R a='1' b=\"&#x41;\">"
        "t<F><A><![CDATA[x<y]]></A><?pi data?><B>12</B><C>&#65;&#x10FFFF;&quot;&apos;</C></F>"
        "<F/></R>",
    };
    return seeds;
}

const std::string kMarkup = "<>/&;#x!?[]-\"'= \r\n\tabcAFO0123456789CDATAENTITY";

class Mutator {
public:
    explicit Mutator(std::uint32_t seed) : random_(seed) {}

    std::string Next() {
        std::string text = Seeds()[Below(Seeds().size())];
        const std::size_t rounds = 1 + Below(8);
        for (std::size_t i = 0; i < rounds; ++i) Mutate(text);
        return text;
    }

private:
    std::size_t Below(std::size_t bound) {
        return bound == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, bound - 1)(random_);
    }

    void Mutate(std::string& text) {
        const std::size_t at = Below(text.size() + 1);
        switch (Below(6)) {
            case 0:
                if (at < text.size()) text[at] = static_cast<char>(Below(256));
                break;
            case 1:
                text.insert(at, 1, kMarkup[Below(kMarkup.size())]);
                break;
            case 2:
                text.erase(at, Below(16));
                break;
            case 3:
                text.insert(at, text.substr(Below(text.size() + 1), Below(32)));
                break;
            case 4: {
                const std::string& other = Seeds()[Below(Seeds().size())];
                text = text.substr(0, at) + other.substr(Below(other.size() + 1));
                break;
            }
            default:
                text.resize(at);
        }
    }

    std::mt19937 random_;
};

void KeepInput(std::FILE* file, const std::string& text) {
    std::rewind(file);
    std::fwrite(text.data(), 1, text.size(), file);
    // The stale tail of a longer earlier input would mislead; cut the file to size.
    if (std::fflush(file) != 0 || ftruncate(fileno(file), static_cast<off_t>(text.size())) != 0) {
        std::perror("keeping the input");
        std::exit(2);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <seconds> <last-input-file> [random-seed]\n", argv[0]);
        return 2;
    }
    const auto seconds = std::chrono::seconds(std::stoul(argv[1]));
    const std::uint32_t seed = argc > 3 ? std::stoul(argv[3]) : std::random_device{}();
    std::FILE* keep = std::fopen(argv[2], "wb");
    if (keep == nullptr) {
        std::perror(argv[2]);
        return 2;
    }
    Mutator mutator(seed);
    std::uint64_t reads = 0;
    std::uint64_t refused = 0;
    const auto end = std::chrono::steady_clock::now() + seconds;
    while (std::chrono::steady_clock::now() < end) {
        const std::string text = mutator.Next();
        KeepInput(keep, text);
        try {
            (void)ReadFieldsXML(text);
        } catch (const std::exception&) {
            ++refused;
        }
        ++reads;
    }
    std::fclose(keep);
    std::printf("seed %u: %llu reads, %llu refused, no crash\n", seed,
                static_cast<unsigned long long>(reads), static_cast<unsigned long long>(refused));
    return 0;
}
