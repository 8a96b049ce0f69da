#pragma once
#include <iosfwd>
#include <optional>
#include <string>

#include "platform/app/AppOptions.h"

namespace plat {

// The executable's flags. Every value is checked before the game starts: a number that does
// not fit its flag (`--frames -5`, `--dt nan`, `--screen 10x10junk`, `--every 0`) or an
// empty or unusable `--data-dir` is refused with the flag named, never taken as a default.
class CommandLine {
public:
    // Longest run `--frames` takes: a billion frames is 193 days at 60 per second.
    static constexpr int64_t kMaxFrames = 1'000'000'000;
    static constexpr int kMaxEvery = 1'000'000;   // frames between screenshots
    static constexpr int kMaxScreenSide = 16384;  // pixels

    // Fills `o` from the arguments. Empty when the game should start; otherwise the exit
    // status to end with (0 after --help or --version, 2 for a refused flag, its message
    // written to `err`).
    static std::optional<int> parse(int argc, const char* const* argv, AppOptions& o,
                                    std::ostream& out, std::ostream& err);
    // What --version prints: "Bladebloom 1.0.0 (build 0123456789ab)".
    static std::string versionLine();
};

}  // namespace plat
