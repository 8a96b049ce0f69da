#pragma once
#include <cstddef>
#include <string>

namespace plat {

// Reads a whole data file (scene, template, record, animator, clip, scenario script) with
// the limits that keep a bad one from hanging or exhausting the game: only regular files
// (a FIFO, a device such as /dev/zero behind a symlink, or a directory is refused without
// blocking), and at most kMaxBytes.
class TextFile {
public:
    // 16 MiB: the largest asset is about 23 KB, so no real data file comes near it.
    static constexpr size_t kMaxBytes = 16u << 20;

    // The file's bytes in `out`; false with `why` a plain reason ("not a regular file",
    // "larger than 16 MiB", the system's error text) and `out` untouched.
    static bool read(const std::string& path, std::string& out, std::string& why,
                     size_t maxBytes = kMaxBytes);
};

}  // namespace plat
