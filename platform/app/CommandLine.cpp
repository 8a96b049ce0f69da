/*
 * Turns the arguments into an AppOptions in two passes. CLI11 first binds the flags to their
 * fields, but hands over frame counts, frame time and screen size as text. The second pass
 * converts and checks that text, and the first bad value ends it with one message and status 2.
 * Defaults that depend on several flags are settled last. A refusal can leave the options half
 * filled, so they count only when the result is empty.
 */
#include "platform/app/CommandLine.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <ostream>

#include "platform/services/Application.h"

namespace plat {
namespace {

// A whole number that is all of `text` and within [lo, hi].
template <class T>
bool wholeNumber(const std::string& text, T lo, T hi, T& out) {
    T v{};
    // from_chars skips no blanks, takes no plus sign and reports overflow through ec. "10junk"
    // parses as 10 with end on the j, so comparing end with the end of the text refuses it. A
    // refusal leaves out as it was.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || v < lo || v > hi) return false;
    out = v;
    return true;
}

// Splits at the first x: "750x1334" gives 750 and 1334, while "10x10x3" leaves "10x3" for the
// height and is refused. The width may already be written when the height fails.
bool parseScreen(const std::string& text, int& w, int& h) {
    const size_t x = text.find('x');
    if (x == std::string::npos) return false;
    return wholeNumber(text.substr(0, x), 1, CommandLine::kMaxScreenSide, w) &&
           wholeNumber(text.substr(x + 1), 1, CommandLine::kMaxScreenSide, h);
}

// The folder exists (made if missing) and is a folder; `why` says what is wrong.
bool usableFolder(const std::string& dir, std::string& why) {
    if (dir.empty()) {
        why = "is empty (name a folder, or leave the flag out for the user's data folder)";
        return false;
    }
    std::error_code ec;
    // Its error is not acted on: the is_directory test below decides, so an existing folder passes
    // and the path of a plain file is refused.
    std::filesystem::create_directories(dir, ec);
    if (!std::filesystem::is_directory(dir, ec)) {
        why = dir + " cannot be used as a folder" + (ec ? ": " + ec.message() : "");
        return false;
    }
    return true;
}

}  // namespace

std::string CommandLine::versionLine() {
    return std::string(Application::productName()) + " " + Application::version() + " (build " + Application::build() + ")";
}

std::optional<int> CommandLine::parse(int argc, const char* const* argv, AppOptions& o,
                                      std::ostream& out, std::ostream& err) {
    // Taken as text so that a refusal can quote the value as typed. A flag left out leaves its
    // string empty, so count is asked before each is parsed.
    std::string screen, frames, dt, every;
    CLI::App cli{"Bladebloom: a 3D action game for touch screens"};
    cli.add_flag("--headless", o.headless, "run without a window (fixed frame time)");
    cli.add_option("--scene", o.scene, "first scene (default Title)");
    auto* scriptOpt = cli.add_option("--script", o.script, "run a scenario script (headless)");
    cli.add_flag("--autoplay", o.autoplay, "let the autoplay bot play by pointer input");
    cli.add_option("--until-scene", o.untilScene, "stop once this scene is active");
    cli.add_option("--frames", frames, "stop after this many frames (0 … 1000000000)");
    cli.add_option("--dt", dt, "frame time of headless runs, seconds (0.0001 … 1)");
    cli.add_option("--seed", o.seed,
                   "random seed (default: a window run takes one from the clock and logs it, a headless run 1)");
    cli.add_option("--screen", screen,
                   "the window's size WxH (default: as it was left, 540x960 at first); headless: the screen in pixels, "
                   "750x1334");
    cli.add_option("--data-dir", o.dataDir, "folder of the preference store and the log");
    cli.add_option("--screenshots", o.screenshotsDir, "write PNG screenshots to this folder");
    cli.add_option("--every", every, "frames between screenshots (1 … 1000000)");
    cli.add_flag("--fullscreen", o.fullscreen, "start in full screen");
    // A scenario's scene loads are commands, not input: its script is what reproduces it.
    cli.add_option("--record", o.recordPath, "write a replay of this run to FILE when it ends")->excludes(scriptOpt);
    // The loop below looks up seven options with get_option, which throws for a name not added
    // yet, so they must all be registered above it.
    auto* replayOpt = cli.add_option("--replay", o.replayPath, "play the replay FILE back (headless or in a window)");
    // The recording says how the run starts and what its input is.
    for (const char* other : {"--scene", "--script", "--autoplay", "--seed", "--screen", "--until-scene", "--record"})
        replayOpt->excludes(cli.get_option(other));
    cli.add_flag("--inspector", o.inspector, "window: open the F1 inspector from the start");
    cli.add_option("--select", o.select, "window: the object, by name, the inspector starts on");
    cli.add_option("--debug-draw", o.debugDraw,
                   "window: drawings on from the start, any of nav,links,agents,colliders,triggers,frustum");
    cli.add_flag("--audio", o.audio, "headless runs: play sound too (SDL_AUDIODRIVER chooses where), in real time");
    cli.set_version_flag("--version", versionLine(), "print the version and the commit it was built from, then exit");
    // CLI11 derives its help and version exceptions from ParseError, so their handlers must come
    // first or both would end in status 2.
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        out << cli.help();
        return 0;
    } catch (const CLI::CallForVersion&) {
        out << versionLine() << "\n";
        return 0;
    } catch (const CLI::ParseError& e) {
        err << "bladebloom: " << e.what() << "\n";
        return 2;
    }

    auto refuse = [&err](const std::string& what) {
        err << "bladebloom: " << what << "\n";
        return 2;
    };
    if (cli.count("--frames") && !wholeNumber<int64_t>(frames, 0, kMaxFrames, o.frames))
        return refuse("--frames takes a whole number of frames from 0 to 1000000000, not \"" + frames + "\"");
    if (cli.count("--dt")) {
        // strtof takes "nan" and "inf"; a NaN passes every range comparison, so finiteness
        // is checked first.
        char* end = nullptr;
        const float f = std::strtof(dt.c_str(), &end);
        // *end is not zero when strtof stopped early, as on the s of "0.02s".
        if (dt.empty() || *end || !std::isfinite(f) || f < 0.0001f || f > 1.f)
            return refuse("--dt takes seconds from 0.0001 to 1, not \"" + dt + "\"");
        o.dt = f;
    }
    if (cli.count("--every") && !wholeNumber(every, 1, kMaxEvery, o.every))
        return refuse("--every takes a whole number of frames from 1 to 1000000, not \"" + every + "\"");
    if (cli.count("--screen")) {
        if (!parseScreen(screen, o.screenWidth, o.screenHeight))
            return refuse("--screen takes WxH in pixels, each 1 to 16384, such as 750x1334, not \"" + screen + "\"");
        o.screenGiven = true;
    }
    std::string why;
    // The folder is made here, even if a later check then refuses the command line.
    if (cli.count("--data-dir") && !usableFolder(o.dataDir, why)) return refuse("--data-dir " + why);
    if (cli.count("--script") && o.script.empty()) return refuse("--script is empty (name a script file)");
    // For "nav,links" the first part is 0 to 3 and at becomes 4; no further comma is found, so min
    // gives the size, 9, and at becomes 10, which ends the loop. A trailing comma passes, but
    // "nav,,links" has an empty part and is refused.
    for (size_t at = 0; at < o.debugDraw.size();) {
        const size_t comma = std::min(o.debugDraw.find(',', at), o.debugDraw.size());
        const std::string part = o.debugDraw.substr(at, comma - at);
        static const char* known[] = {"nav", "links", "agents", "colliders", "triggers", "frustum"};
        if (std::find(std::begin(known), std::end(known), part) == std::end(known))
            return refuse("--debug-draw takes nav, links, agents, colliders, triggers and frustum, comma-separated, not \"" +
                          part + "\"");
        at = comma + 1;
    }
    if (cli.count("--record") && o.recordPath.empty()) return refuse("--record is empty (name the replay file to write)");
    if (cli.count("--replay") && o.replayPath.empty()) return refuse("--replay is empty (name a replay file)");

    // Set before the screen default below, so a scripted run keeps 750x1334 instead of the
    // window's 540x960.
    if (!o.script.empty()) o.headless = true;
    // Counted, not compared with the default, because --seed 1 is a given seed too.
    o.seedGiven = cli.count("--seed") > 0;
    if (!o.headless && !o.screenGiven) {
        o.screenWidth = 540;
        o.screenHeight = 960;
    }
    return std::nullopt;
}

}  // namespace plat
