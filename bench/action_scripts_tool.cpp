// Parsing synthetic action scripts, for timing against `wc -l` over the same bytes.
//   action_scripts_tool generate FILE COUNT  writes COUNT scripts (about 1 KB each),
//                                            separated by NUL bytes
//   action_scripts_tool parse FILE           reads them back and parses every script for
//                                            its download items, minimum version and lines
//   action_scripts_tool adversarial          the slowest of hostile 10 KB prefetch lines
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "crypto/startup/crypto_startup.h"
#include "language/downloads/mirror_download_action_parser.h"
#include "language/downloads/prefetch_statement_scanner.h"

namespace {

// Builds predictable action scripts, measures how fast the action parser gets through them, and
// times the prefetch line parser on long repetitive lines. MakeScript derives a script from its
// index alone, so Generate yields the same file for the same count. The NUL that Generate writes
// after each script is what Parse splits on, so the two must agree on it. Parse and Adversarial
// take their times with a steady clock and print them; neither checks what the parser found.
const std::string kSha1 = "a94a8fe5ccb19ba61c4c0873d391e987982fbbd3";
const std::string kSha256 = "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08";

// Three shapes in turn: downloads checked by "continue if", a prefetch block, and
// prefetch statements with conditional branches and a created file.
std::string MakeScript(std::size_t index) {
    const std::string n = std::to_string(index);
    std::string script = "// synthetic action " + n + "\n";
    // Index 0 gives the download shape, 1 the prefetch block, 2 the conditional one, and 3 starts
    // over, so a count that is a multiple of three holds equal numbers of each shape.
    switch (index % 3) {
        case 0:
            for (int i = 0; i < 5; ++i) {
                script += "download http://content.example/files/" + n + "/setup" +
                          std::to_string(i) + ".exe\n";
                script += "continue if {(size of current file = " + std::to_string(1000 + i) +
                          ") and (sha1 of current file = \"" + kSha1 + "\")}\n";
            }
            script += "wait __Download\\setup0.exe /quiet /norestart\n";
            script += "action requires restart\n";
            break;
        case 1:
            script += "begin prefetch block\n";
            for (int i = 0; i < 5; ++i) {
                script += "add prefetch item name=patch" + std::to_string(i) +
                          ".msu sha1=" + kSha1 + " size=" + std::to_string(4096 + i) +
                          " url=http://content.example/p/" + n + " sha256=" + kSha256 + "\n";
            }
            script += "collect prefetch items\nend prefetch block\n";
            script += "waithidden __Download\\patch0.msu /quiet\n";
            break;
        default:
            script += "if {version of client >= \"6\"}\n";
            script += "prefetch tool" + n + ".zip sha1:" + kSha1 + " 2048 http://c.example/t" + n +
                      " sha256:" + kSha256 + "\n";
            script += "else\n";
            script += "download as tool.zip http://c.example/old/" + n + "\n";
            script += "endif\n";
            // The body ends at the line that equals the word after until, so this word and the
            // closing line below must stay the same.
            script += "createfile until END_OF_FILE\n";
            for (int i = 0; i < 6; ++i) script += "echo line " + std::to_string(i) + " of body\n";
            script += "END_OF_FILE\n";
            script += "regset \"[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor]\" \"Tool\"=\"" + n + "\"\n";
            script += "run cmd.exe /c __createfile.bat\n";
            break;
    }
    return script;
}

int Generate(const char* path, std::size_t count) {
    std::ofstream out(path, std::ios::binary);
    for (std::size_t i = 0; i < count; ++i) out << MakeScript(i) << '\0';
    return out ? 0 : 1;
}

int Parse(const char* path) {
    const auto start = std::chrono::steady_clock::now();
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return 1;
    MirrorDownloadActionParser parser;
    DownloadItemList items;
    VersionNumber version;
    std::size_t scripts = 0, itemCount = 0, lines = 0, bytes = 0;
    // Read as wc reads, in chunks that stay in the cache; a script cut by a chunk's end
    // waits for the next chunk.
    constexpr std::size_t kChunk = 1 << 18;
    std::unique_ptr<char[]> buffer(new char[2 * kChunk]);
    std::size_t held = 0;
    while (true) {
        // The request shrinks by what is held, so the buffer cannot overflow. A script has to be
        // shorter than the whole buffer, because a full buffer without a NUL makes the request
        // zero, and a read of zero is taken as the end of the file.
        const std::size_t read = std::fread(buffer.get() + held, 1, 2 * kChunk - held, file);
        bytes += read;
        held += read;
        std::string_view rest(buffer.get(), held);
        while (true) {
            const std::size_t end = rest.find('\0');
            // Without a NUL the rest is an unfinished script, kept for the next read. Once a read
            // gives nothing, the rest is parsed as a last script that has no NUL.
            if (end == std::string_view::npos && read != 0) break;
            const std::string_view script = rest.substr(0, end);
            // A file that ends in a NUL leaves an empty rest here, which must not count as one
            // more script.
            if (end == std::string_view::npos && script.empty()) break;
            (void)parser.ParseActionScript(script, items, version, std::nullopt,
                                           HashPreference::FirstAlgorithm);
            itemCount += items.Count();
            // The parse reads every command and body line, so it ends on the script's count.
            lines += parser.LineNumber();
            ++scripts;
            // For a found NUL this drops the script and its NUL. With npos, end + 1 wraps to 0,
            // nothing is dropped, and the break below leaves the loop.
            rest.remove_prefix(std::min(end + 1, rest.size()));
            if (end == std::string_view::npos) break;
        }
        // The leftover moves to the front before the next read; memmove is needed because source
        // and target can overlap.
        std::memmove(buffer.get(), rest.data(), rest.size());
        held = rest.size();
        if (read == 0) break;
    }
    std::fclose(file);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%zu scripts, %zu bytes, %zu items, %zu lines in %.3f s: %.0f MB/s\n", scripts,
                bytes, itemCount, lines, seconds, bytes / seconds / 1e6);
    return 0;
}

int Adversarial() {
    // Repeats the unit while the line stays within 10,240 bytes. With the 18-byte start and
    // "url=", 2,555 units fit and the line has 10,238 bytes. The unit must not be empty, or the
    // loop would never end.
    auto fill = [](std::string line, const std::string& unit) {
        while (line.size() + unit.size() <= 10240) line += unit;
        return line;
    };
    const std::vector<std::string> lines = {
        fill("add prefetch item ", "url="),
        fill("add prefetch item ", "size= "),
        fill("add prefetch item ", "size = \t"),
        fill("", "add prefetch item {\"size= "),
        fill("add prefetch item {\"", "\"}"),
        fill("add prefetch item url=a size=1 sha1=b ", "url={x}"),
        fill("add prefetch item url={value of setting \"", "\" of client | \""),
        fill("add prefetch item ", "sha256=sha1=name=url="),
        fill("add prefetch item url= size= ", "a"),
        fill("add prefetch item ", "{"),
        fill("add prefetch item url={a}", "url="),
    };
    double slowest = 0;
    std::size_t slowestIndex = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        double best = 1e9;
        for (int run = 0; run < 5; ++run) {
            std::vector<DownloadItem> items;
            const auto start = std::chrono::steady_clock::now();
            ParsePrefetchLine(lines[i], items, PrefetchTrace::Off);
            // The least of five runs is kept, since other work on the machine can only add time.
            best = std::min(best, std::chrono::duration<double, std::milli>(
                                      std::chrono::steady_clock::now() - start)
                                      .count());
        }
        std::printf("line %zu (%zu bytes): %.3f ms\n", i, lines[i].size(), best);
        if (best > slowest) {
            slowest = best;
            slowestIndex = i;
        }
    }
    // The goal is only printed; the exit code is 0 even when a line takes longer.
    std::printf("slowest: line %zu, %.3f ms (goal < 10 ms)\n", slowestIndex, slowest);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    InitializeCrypto(CryptoMode::Normal);
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "generate" && argc == 4) return Generate(argv[2], std::stoul(argv[3]));
    if (mode == "parse" && argc == 3) return Parse(argv[2]);
    if (mode == "adversarial") return Adversarial();
    std::cerr << "usage: action_scripts_tool generate FILE COUNT | parse FILE | adversarial\n";
    return 2;
}
