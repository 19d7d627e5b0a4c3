#pragma once
// A file's modification time and size in one number, for noticing changes
// without reading the file; -1 when it does not exist.

#include <cstdint>
#include <string>
#include <sys/stat.h>

inline int64_t FileStamp(const std::string& path) {
    struct stat s {};
    if (stat(path.c_str(), &s) != 0) {
        return -1;
    }
    const uint64_t nanoseconds =
        static_cast<uint64_t>(s.st_mtim.tv_sec) * 1000000000u + static_cast<uint64_t>(s.st_mtim.tv_nsec);
    // Never negative, so that a stamp is never taken for a missing file.
    return static_cast<int64_t>((nanoseconds ^ (static_cast<uint64_t>(s.st_size) << 24)) & INT64_MAX);
}
