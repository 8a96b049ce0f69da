#pragma once
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace plat {

class World;

// Runs a scenario script (one command a line, '#' comments) against the real scenes
// through pointer input, printing "N passed, M failed" at the end.
class ScenarioRunner {
public:
    struct Command {
        int line = 0;
        std::string name;
        std::vector<std::string> args;
    };

    ScenarioRunner(World& world, std::ostream& out);

    // Reads and checks every line first; false with one message per bad line.
    bool parse(const std::string& text, std::vector<std::string>& errors);
    bool load(const std::string& file, std::vector<std::string>& errors);
    // Runs the parsed commands; the exit status: 0 when every expect passed and no line
    // was an error, else 1. A stop signal (StopSignals) ends the script after the frame it
    // came in, as an error on the line that was running.
    int run();

    int passed() const { return passed_; }
    int failed() const { return failed_; }
    int errors() const { return errors_; }
    float dt() const { return dt_; }

    // Longest a `scene` command waits for its scene, in frames.
    static constexpr int kSceneWaitFrames = 600;
    // Unscaled game time a whole script may run, seconds: the longest scenario runs a few
    // minutes, so a `wait` or `frame` past it is a mistake, refused with its line.
    static constexpr double kMaxSeconds = 3600;
    // A smaller budget (the fuzz target runs each input for a few frames). [Limit: > 0]
    void limitSeconds(double seconds) { limitSeconds_ = seconds; }

private:
    bool execute(const Command& c);
    void error(const Command& c, const std::string& what);
    // Runs n frames; false (stopping early) once the time budget would be passed or a stop
    // signal came.
    bool frames(int64_t n);
    bool fits(double seconds) const;
    std::string limitText() const;

    World& world_;
    std::ostream& out_;
    std::vector<Command> commands_;
    float dt_ = 1.f / 60;
    double limitSeconds_ = kMaxSeconds;
    int passed_ = 0, failed_ = 0, errors_ = 0;
};

// Splits a script line into words; a double-quoted string is one word, quotes kept.
bool splitWords(const std::string& line, std::vector<std::string>& words);

}  // namespace plat
