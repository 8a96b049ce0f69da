#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

// Reads the drawn frame back from the current framebuffer and writes it as a PNG.
class FrameCapture {
public:
    // RGB bytes of width × height pixels, rows bottom to top (GL order).
    static bool readPixels(int width, int height, std::vector<uint8_t>& rgb);
    // The frame as an RGB PNG at `path` (the folder must exist). The file is written under a
    // temporary name and renamed, so a reader never sees half a PNG; false (logged with the
    // path) when anything fails, and then no file is left behind.
    static bool writePng(const std::string& path, int width, int height);
    // RGB bytes (rows bottom to top) as a PNG at `path`, the same way: every byte is checked
    // to have reached the disk before the rename, so a full disk leaves no 0-byte file that
    // counts as written. False with `why` the system's reason.
    static bool writeRgbPng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb,
                            std::string& why);
    // Makes ScreenCapture requests write the current framebuffer of `width`/`height`
    // (read through the pointers at each capture, so a resized window is captured whole).
    static void installWriter(const int* width, const int* height);
    static void uninstallWriter();
};

}  // namespace plat
