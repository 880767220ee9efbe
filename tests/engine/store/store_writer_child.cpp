// Writes k0, k1, ... for the kill test until it is killed. After each SetInt
// returns, the index goes to stdout, so every line the parent reads is a
// write the store has acknowledged.
#include <fmt/format.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/store/key_value_store.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s DATA_DIR ROUND\n", argv[0]);
        return 2;
    }
    const int round = std::atoi(argv[2]);
    auto store = engine::KeyValueStore::Open(argv[1]);
    if (store->IsInMemory()) return 3;
    // Bounded so a parent that never kills cannot leave it running forever.
    for (int i = 0; i < 1000000; ++i) {
        store->SetInt(fmt::format("k{}", i), round * 1000000 + i);
        const std::string ack = std::to_string(i) + "\n";
        // Unbuffered on purpose: an ack stuck in a stdio buffer would die with us.
        for (size_t done = 0; done < ack.size();) {
            ssize_t n = write(STDOUT_FILENO, ack.data() + done, ack.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return 4;
            done += static_cast<size_t>(n);
        }
    }
    return 0;
}
