#pragma once
#include <functional>
#include <string>

namespace plat {

// Captures of the game screen to PNG files. Requests are fulfilled at the end of the frame
// by whatever can draw (the renderer installs a writer); with nothing installed (headless)
// every request fails. The callback learns the result only after the file is written.
class ScreenCapture {
public:
    using Done = std::function<void(bool ok, const std::string& path)>;
    using Writer = std::function<bool(const std::string& path)>;

    static void request(const std::string& path, Done done);
    static void setWriter(Writer writer);  // empty: nothing can capture
    static bool canCapture();
    // Called once per frame after rendering: writes every pending capture, runs callbacks.
    static void fulfil();
    static size_t pending();
};

}  // namespace plat
