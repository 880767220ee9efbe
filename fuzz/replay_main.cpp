// Runs a fuzz target's entry point without libFuzzer, so every build (g++
// included) checks its properties: over the files of a corpus folder when one
// is given, then over seeded random inputs shaped like the target's input
// (bytes drawn mostly from a small alphabet, so parsers get past their first
// character now and then).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/random.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv) {
    int runs = 2000;
    std::string alphabet = "0123456789,- \t{}[]\":abcXYLevelEnglish";
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg.rfind("--runs=", 0) == 0) {
            runs = std::atoi(arg.c_str() + 7);
        } else if (arg.rfind("--alphabet=", 0) == 0) {
            alphabet = arg.substr(11);
        } else if (std::filesystem::is_directory(arg)) {
            for (const auto& entry : std::filesystem::directory_iterator(arg)) {
                std::ifstream in(entry.path(), std::ios::binary);
                std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                           std::istreambuf_iterator<char>());
                LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
            }
        }
    }
    engine::Random random(20261223);
    std::vector<uint8_t> input;
    for (int run = 0; run < runs; ++run) {
        input.resize(static_cast<size_t>(random.Range(0, 256)));
        for (auto& b : input)
            b = random.Range(0, 4) == 0
                    ? static_cast<uint8_t>(random.Range(0, 256))
                    : static_cast<uint8_t>(
                          alphabet[static_cast<size_t>(random.Range(0, static_cast<int>(alphabet.size())))]);
        LLVMFuzzerTestOneInput(input.data(), input.size());
    }
    std::printf("%d inputs replayed\n", runs);
    return 0;
}
