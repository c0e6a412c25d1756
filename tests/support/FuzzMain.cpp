// The main of a fuzz target outside the fuzz preset (any compiler, no
// libFuzzer), so that every target is built and exercised by ./test: it runs
// LLVMFuzzerTestOneInput on every seed file named (files, or folders of
// them), then, for -max_total_time=SECONDS, on seeds changed at random (bytes
// flipped, inserted, removed, cut, or two seeds spliced) from a fixed random
// start, so a run repeats. A crash or a sanitizer report fails the run.
//
//     fuzz_target -max_total_time=3 SEED_DIR...
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

void Run(const std::string& bytes) {
    // A copy of its own, so reads past the end are seen by the address sanitizer.
    std::vector<std::uint8_t> copy(bytes.begin(), bytes.end());
    LLVMFuzzerTestOneInput(copy.data(), copy.size());
}

std::string Mutate(const std::vector<std::string>& seeds, std::mt19937& rng) {
    auto pick = [&rng](std::size_t n) { return n ? std::size_t(rng() % n) : 0; };
    std::string s = seeds[pick(seeds.size())];
    const int edits = 1 + int(rng() % 8);
    for (int e = 0; e < edits; ++e) {
        switch (rng() % 6) {
        case 0: if (!s.empty()) s[pick(s.size())] ^= char(1u << (rng() % 8)); break;
        case 1: s.insert(s.begin() + std::ptrdiff_t(pick(s.size() + 1)), char(rng())); break;
        case 2: if (!s.empty()) s.erase(pick(s.size()), 1 + pick(8)); break;
        case 3: s.resize(pick(s.size() + 1)); break;
        case 4: {
            const std::string& other = seeds[pick(seeds.size())];
            s = s.substr(0, pick(s.size() + 1)) + other.substr(pick(other.size() + 1));
            break;
        }
        default: {
            static const char* const tokens[] = {"{", "}", "[", "]", "\"", ":", ",", "null", "-1", "1e308", "\\u0000"};
            s.insert(pick(s.size() + 1), tokens[pick(std::size(tokens))]);
            break;
        }
        }
    }
    return s;
}

} // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    double seconds = 0;
    std::vector<std::string> seeds;
    auto add = [&seeds](const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("-max_total_time=", 0) == 0) {
            seconds = std::atof(a.c_str() + 16);
            continue;
        }
        if (a.rfind("-", 0) == 0) continue;   // libFuzzer's other flags mean nothing here
        std::error_code ec;
        if (fs::is_directory(a, ec)) {
            std::vector<fs::path> files;
            for (const auto& e : fs::recursive_directory_iterator(a, ec))
                if (e.is_regular_file()) files.push_back(e.path());
            std::sort(files.begin(), files.end());
            for (const fs::path& f : files) add(f);
        } else if (fs::is_regular_file(a, ec)) {
            add(a);
        } else {
            std::fprintf(stderr, "%s: no seed file or folder %s\n", argv[0], a.c_str());
            return 2;
        }
    }
    if (seeds.empty()) {
        std::fprintf(stderr, "%s: no seeds given\n", argv[0]);
        return 2;
    }
    for (const std::string& s : seeds) Run(s);
    Run("");
    std::mt19937 rng(1);
    long runs = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        Run(Mutate(seeds, rng));
        ++runs;
    }
    std::printf("%s: %zu seeds and %ld changed inputs ran\n", argv[0], seeds.size(), runs);
    return 0;
}
