// Runs the fuzz target's check on every seed under every plan byte, that is every way of
// cutting the file into reads, without libFuzzer: part of the ordinary tests.
//   preload_entry_replay SEED_FOLDER
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: preload_entry_replay SEED_FOLDER\n");
        return 2;
    }
    int seeds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(argv[1])) {
        std::ifstream file(entry.path(), std::ios::binary);
        std::vector<std::uint8_t> input{std::istreambuf_iterator<char>(file), {}};
        if (input.empty()) input.push_back(0);
        for (int plan = 0; plan < 256; ++plan) {
            input[0] = static_cast<std::uint8_t>(plan);
            LLVMFuzzerTestOneInput(input.data(), input.size());
        }
        ++seeds;
    }
    std::printf("%d seeds agree with the model under every cut\n", seeds);
    return seeds > 0 ? 0 : 1;
}
