#pragma once
// Runs `work(i)` for i = 0 .. count-1 on `threads` threads (the caller's
// among them), handing out `chunk` items at a time; each item must write only
// its own results, so that the outcome does not depend on the threads.

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace assets {

template <typename Work> void ParallelFor(int32_t count, int32_t threads, int32_t chunk, const Work& work) {
    std::atomic<int32_t> next{0};
    auto run = [&]() {
        for (int32_t start = next.fetch_add(chunk); start < count; start = next.fetch_add(chunk)) {
            for (int32_t i = start; i < std::min(count, start + chunk); ++i) {
                work(i);
            }
        }
    };
    std::vector<std::thread> pool;
    for (int32_t k = 1; k < threads; ++k) {
        pool.emplace_back(run);
    }
    run();
    for (std::thread& thread : pool) {
        thread.join();
    }
}

} // namespace assets
