/*
 * Turns a script's text into a list of checked commands and plays them one after another against
 * the world. parse() splits each line into words and tests names, argument counts and some
 * keywords, so many mistakes show before anything runs; values and paths are read by execute()
 * when a line's turn comes. Only the scene, frame and wait commands move the world forward, all
 * through frames(), which holds the time budget and watches for stop signals. A bad line adds to
 * errors_ and a wrong expectation to failed_; both leave the script running, and run() turns the
 * counts into the exit status.
 */
#include "platform/app/ScenarioRunner.h"

#include <cmath>
#include <map>
#include <ostream>
#include <sstream>

#include "platform/app/StopSignals.h"
#include "platform/world/ObjectPath.h"
#include "platform/world/World.h"
#include "platform/scene/SceneLoading.h"
#include "platform/scene/TextFile.h"
#include "platform/services/Application.h"
#include "platform/services/Random.h"

namespace plat {
namespace {

// Both bounds are inclusive and leave out the command word itself: {1, 3} for pointer accepts "up"
// as well as "down 10 20".
struct Syntax {
    size_t minArgs, maxArgs;
};

// The names here must match the branches of execute(). A name added only here would pass parse()
// and then run as a silent success, since execute() returns true when no branch fits.
const std::map<std::string, Syntax>& syntax() {
    static const std::map<std::string, Syntax> s = {
        {"screen", {2, 2}}, {"seed", {1, 1}},   {"scene", {1, 1}}, {"dt", {1, 1}},
        {"frame", {0, 1}},  {"wait", {1, 1}},   {"pointer", {1, 3}}, {"key", {1, 2}},
        {"spawn", {4, 5}},  {"get", {1, 1}},    {"set", {2, 2}},   {"call", {1, 16}},
        {"expect", {3, 4}},
    };
    return s;
}

// The type test keeps out values that convert to a number without being written as one, such as
// true.
bool number(const std::string& s, float& out) {
    Value v;
    return parseValue(s, v) && v.toFloat(out) && (v.is<float>() || v.is<int>());
}

// A value read as a float is refused even when it is whole, so counts and sizes must be written
// without a fraction.
bool integer(const std::string& s, int& out) {
    Value v;
    return parseValue(s, v) && v.is<int>() && v.toInt(out);
}

// Decides one expect line. The tolerance loosens ==, <= and >= but not < and >: with tol 0.1, an
// actual 1.05 passes both "<= 1" (1.05 <= 1.1) and "> 1".
bool compare(const Value& actual, const std::string& op, const Value& expected, float tol) {
    float a, e;
    // Bools are held out of the numeric path, so they are compared as bools below and never within
    // a tolerance.
    bool numeric = actual.toFloat(a) && expected.toFloat(e) && !actual.is<bool>() && !expected.is<bool>();
    if (numeric) {
        if (op == "==") return std::abs(a - e) <= tol;
        if (op == "!=") return std::abs(a - e) > tol;
        if (op == "<") return a < e;
        if (op == "<=") return a <= e + tol;
        if (op == ">") return a > e;
        if (op == ">=") return a >= e - tol;
        return false;
    }
    bool equal;
    // Vectors match when every component is within the tolerance on its own; the distance between
    // the two points is not used.
    auto vecEq = [&](auto x, auto y) {
        for (int i = 0; i < x.length(); ++i) {
            if (std::abs(x[i] - y[i]) > tol) return false;
        }
        return true;
    };
    // Both sides must hold the same type to be compared as that type. Mixed pairs, such as a vec2
    // against a vec3, fall through to the last branch and are compared by their printed text.
    if (actual.is<glm::vec3>() && expected.is<glm::vec3>()) equal = vecEq(actual.as<glm::vec3>(), expected.as<glm::vec3>());
    else if (actual.is<glm::vec2>() && expected.is<glm::vec2>()) equal = vecEq(actual.as<glm::vec2>(), expected.as<glm::vec2>());
    else if (actual.is<glm::vec4>() && expected.is<glm::vec4>()) equal = vecEq(actual.as<glm::vec4>(), expected.as<glm::vec4>());
    else if (actual.is<bool>() && expected.is<bool>()) equal = actual.as<bool>() == expected.as<bool>();
    else if (expected.is<RefValue>() && !expected.as<RefValue>().target) {
        // "none": an empty reference.
        equal = (actual.is<ObjectView>() && !actual.as<ObjectView>().ptr) ||
                (actual.is<RefValue>() && !actual.as<RefValue>().target) || actual.isNone();
    } else equal = toText(actual) == toText(expected);
    // Only equality has a meaning for values that are not numbers; an ordering such as < gives
    // false here, and the expect line counts as failed.
    if (op == "==") return equal;
    if (op == "!=") return !equal;
    return false;
}

}  // namespace

// A blank or comment line gives no words and still returns true; false means only an unclosed
// quote. '\r' counts as a blank, so scripts with Windows line ends read the same.
bool splitWords(const std::string& line, std::vector<std::string>& words) {
    words.clear();
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        if (i >= line.size()) break;
        // '#' opens a comment only where a word would begin. Inside a word it is an ordinary
        // character, which keeps paths such as /Enemy/#0 whole.
        if (line[i] == '#') break;
        if (line[i] == '"') {
            size_t close = line.find('"', i + 1);
            if (close == std::string::npos) return false;
            // The quotes stay on the word so that parseValue() can still tell a quoted string from
            // a bare one.
            words.push_back(line.substr(i, close - i + 1));
            i = close + 1;
        } else {
            // Blanks inside parentheses do not end the word: "set /A/pos (1, 2, 3)" gives three
            // words, the last being "(1, 2, 3)". A parenthesis left open takes the rest of the
            // line.
            size_t j = i;
            int depth = 0;
            while (j < line.size() && (depth > 0 || (line[j] != ' ' && line[j] != '\t' && line[j] != '\r'))) {
                if (line[j] == '(') ++depth;
                if (line[j] == ')') --depth;
                ++j;
            }
            words.push_back(line.substr(i, j - i));
            i = j;
        }
    }
    return true;
}

// Both references are kept, so the world and the stream must outlive the runner.
ScenarioRunner::ScenarioRunner(World& world, std::ostream& out) : world_(world), out_(out) {}

// When the file cannot be read, the commands of an earlier parse() stay as they were.
bool ScenarioRunner::load(const std::string& file, std::vector<std::string>& errors) {
    // A directory read as a stream is empty and would "pass" with no line run.
    std::string text, why;
    if (!TextFile::read(file, text, why)) {
        errors.push_back("cannot read the script: " + why);  // the caller names the file
        return false;
    }
    return parse(text, errors);
}

// Goes on after a bad line, so one pass reports every line it refuses. Good lines are stored even
// then; the caller has to look at the result before calling run().
bool ScenarioRunner::parse(const std::string& text, std::vector<std::string>& errors) {
    commands_.clear();
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Counted before blank and comment lines are skipped, so the numbers in messages match
        // those of an editor, from 1.
        ++number;
        std::vector<std::string> words;
        if (!splitWords(line, words)) {
            errors.push_back("line " + std::to_string(number) + ": unclosed quote");
            continue;
        }
        if (words.empty()) continue;
        auto it = syntax().find(words[0]);
        if (it == syntax().end()) {
            errors.push_back("line " + std::to_string(number) + ": unknown command \"" + words[0] + "\"");
            continue;
        }
        size_t n = words.size() - 1;
        if (n < it->second.minArgs || n > it->second.maxArgs) {
            errors.push_back("line " + std::to_string(number) + ": \"" + words[0] + "\" takes " +
                             std::to_string(it->second.minArgs) + (it->second.maxArgs != it->second.minArgs ? "…" + std::to_string(it->second.maxArgs) : "") +
                             " argument(s)");
            continue;
        }
        // words[1] exists because the argument count was checked first. Whether X and Y are there
        // and are numbers is left to execute().
        if (words[0] == "pointer" && words[1] != "down" && words[1] != "move" && words[1] != "up") {
            errors.push_back("line " + std::to_string(number) + ": pointer takes down X Y, move X Y or up");
            continue;
        }
        if (words[0] == "key") {
            // key K | key down K | key up K
            const bool held = words.size() == 3;
            if (held && words[1] != "down" && words[1] != "up") {
                errors.push_back("line " + std::to_string(number) + ": key takes K, down K or up K");
                continue;
            }
            // The key is the last word in all three forms. Checking it here means execute() never
            // queues Key::Count.
            if (keyFromName(words.back()) == Key::Count) {
                errors.push_back("line " + std::to_string(number) + ": unknown key \"" + words.back() +
                                 "\" (key names as SDL's: W, Up, Space, Escape, Return, Tab, 1; controller PadA, PadStart, PadUp, PadRightTrigger)");
                continue;
            }
        }
        if (words[0] == "expect") {
            static const char* ops[] = {"==", "!=", "<", "<=", ">", ">="};
            // The words are expect, path, comparison, value and an optional tolerance. execute()
            // sees them without the command word, so there the comparison is a[1].
            if (std::find(std::begin(ops), std::end(ops), words[2]) == std::end(ops)) {
                errors.push_back("line " + std::to_string(number) + ": unknown comparison \"" + words[2] + "\"");
                continue;
            }
        }
        Command c;
        c.line = number;
        c.name = words[0];
        c.args.assign(words.begin() + 1, words.end());
        commands_.push_back(std::move(c));
    }
    // Messages already in the vector count as well, so pass an empty one.
    return errors.empty();
}

// Returns nothing; callers write "return error(...), false" to report and leave in one statement.
void ScenarioRunner::error(const Command& c, const std::string& what) {
    ++errors_;
    out_ << "ERROR line " << c.line << ": " << what << "\n";
}

// Measured against the world's whole unscaled clock, so time played before the script began counts
// too. The 1e-6 lets a script end exactly on the limit despite rounding in the summed frame times.
bool ScenarioRunner::fits(double seconds) const {
    return world_.clock().unscaledSeconds + seconds <= limitSeconds_ + 1e-6;
}

bool ScenarioRunner::frames(int64_t n) {
    for (int64_t i = 0; i < n; ++i) {
        // Tested before each frame, so the budget is never passed by a frame that has already been
        // played.
        if (!fits(dt_) || StopSignals::received()) return false;
        world_.frame(dt_);
    }
    return true;
}

std::string ScenarioRunner::limitText() const {
    return "a script runs at most " + floatText(static_cast<float>(limitSeconds_)) + " s of game time";
}

// The result of execute() is not needed: what went wrong is already in the counters and the
// output. The counters are not reset, so a second run() adds to the first.
int ScenarioRunner::run() {
    for (const Command& c : commands_) {
        execute(c);
        // A stop signal ends the script where it is, with what it found so far reported.
        if (const int signal = StopSignals::received()) {
            error(c, std::string("stopped by ") + StopSignals::name(signal) + "; the lines after it did not run");
            break;
        }
    }
    out_ << passed_ << " passed, " << failed_ << " failed\n";
    out_.flush();
    return failed_ == 0 && errors_ == 0 ? 0 : 1;
}

bool ScenarioRunner::execute(const Command& c) {
    const auto& a = c.args;
    float f;
    int n;
    std::string err;
    if (c.name == "screen") {
        int w, h;
        if (!integer(a[0], w) || !integer(a[1], h) || w <= 0 || h <= 0) return error(c, "screen takes two positive whole numbers"), false;
        world_.input().setScreenSize(w, h);
        Application::setScreenSize(w, h);
    } else if (c.name == "seed") {
        if (!integer(a[0], n)) return error(c, "seed takes a whole number"), false;
        // A negative number wraps: -1 seeds with 4294967295.
        Random::seed(static_cast<uint32_t>(n));
    } else if (c.name == "scene") {
        SceneLoading& scenes = world_.scenes();
        // With no scene active yet, the first one is loaded on the spot and no frame passes. Later
        // changes load while frames run, and those frames count against the time budget.
        if (scenes.activeName().empty()) {
            if (!scenes.loadNow(a[0], &err)) return error(c, err), false;
            return true;
        }
        scenes.loadAsync(a[0]);
        // isLoading() matters when the scene asked for is already the active one: the name alone
        // would end the wait at once. A load that fails never changes the name, so it waits out
        // the full count.
        for (int i = 0; i < kSceneWaitFrames && (scenes.isLoading() || scenes.activeName() != a[0]); ++i) {
            if (!frames(1)) {
                if (!StopSignals::received()) error(c, limitText());  // a signal is said once, by run()
                return false;
            }
        }
        if (scenes.activeName() != a[0]) {
            return error(c, "scene \"" + a[0] + "\" did not become active" +
                            (scenes.lastError().empty() ? "" : ": " + scenes.lastError())), false;
        }
    } else if (c.name == "dt") {
        // Written as !(f > 0) so that NaN is refused too. The step holds for all later frames
        // until the next dt line.
        if (!number(a[0], f) || !(f > 0) || f > 1) return error(c, "dt takes seconds in (0, 1]"), false;
        dt_ = f;
    } else if (c.name == "frame") {
        n = 1;
        if (!a.empty() && (!integer(a[0], n) || n < 0)) return error(c, "frame takes a count"), false;
        // The whole count is weighed before the first frame, so a refused line plays nothing: at
        // the default step, "frame 400000" would need about 6667 s against a limit of 3600.
        if (!fits(double(n) * dt_)) return error(c, std::to_string(n) + " frames are too long: " + limitText()), false;
        frames(n);
    } else if (c.name == "wait") {
        if (!number(a[0], f) || f < 0) return error(c, "wait takes seconds"), false;
        if (!fits(f)) return error(c, "wait " + a[0] + " is too long: " + limitText()), false;
        // Whole frames are played until the time is reached, so the wait may overshoot by part of
        // a frame. The 1e-6 keeps a rounding error from costing one frame more.
        double until = world_.clock().unscaledSeconds + f - 1e-6;
        while (world_.clock().unscaledSeconds < until && frames(1)) {}
    } else if (c.name == "pointer") {
        if (a[0] == "up") {
            // Pointer and key lines only queue input and play no frame; a frame or wait line has
            // to follow for the game to act on it.
            world_.input().queuePointerUp();
            return true;
        }
        float x, y;
        if (a.size() != 3 || !number(a[1], x) || !number(a[2], y)) return error(c, "pointer " + a[0] + " takes X Y"), false;
        if (a[0] == "down") world_.input().queuePointerDown({x, y});
        else world_.input().queuePointerMove({x, y});
    } else if (c.name == "key") {
        if (a.size() == 1) world_.input().queueKey(keyFromName(a[0]));
        else if (a[0] == "down") world_.input().queueKeyDown(keyFromName(a[1]));
        else world_.input().queueKeyUp(keyFromName(a[1]));
    } else if (c.name == "spawn") {
        float x, y, z;
        if (!number(a[1], x) || !number(a[2], y) || !number(a[3], z)) return error(c, "spawn takes TEMPLATE X Y Z [PARENT]"), false;
        const SceneObject* tmpl = world_.scenes().loadTemplate(a[0], &err);
        if (!tmpl) return error(c, err), false;
        Transform* parent = nullptr;
        if (a.size() == 5) {
            SceneObject* p = ObjectPath::object(world_, a[4], err);
            if (!p) return error(c, err), false;
            parent = &p->transform();
        }
        // Reached only once the template and the parent are both found, so a bad line spawns
        // nothing. The script gives the position; the rotation is the template's own.
        world_.instantiate(*tmpl, glm::vec3(x, y, z), tmpl->transform().localRotation(), parent);
    } else if (c.name == "get") {
        Value v;
        if (!ObjectPath::get(world_, a[0], v, err)) return error(c, err), false;
        out_ << a[0] << " = " << toText(v) << "\n";
        // Seen as it happens by whoever watches a long script (tools wait for such a line).
        out_.flush();
    } else if (c.name == "set") {
        Value v;
        if (!parseValue(a[1], v)) return error(c, "cannot read value " + a[1]), false;
        if (!ObjectPath::set(world_, a[0], v, err)) return error(c, err), false;
    } else if (c.name == "call") {
        // Every argument is read before the call, so a bad one leaves the world untouched. The
        // result of the call is dropped.
        std::vector<Value> args;
        for (size_t i = 1; i < a.size(); ++i) {
            Value v;
            if (!parseValue(a[i], v)) return error(c, "cannot read argument " + a[i]), false;
            args.push_back(v);
        }
        Value result;
        if (!ObjectPath::call(world_, a[0], args, result, err)) return error(c, err), false;
    } else if (c.name == "expect") {
        Value actual, expected;
        // Read before the path is looked up, because the type of the expected value decides
        // whether a missing object is an error.
        if (!parseValue(a[2], expected)) return error(c, "cannot read value " + a[2]), false;
        if (!ObjectPath::get(world_, a[0], actual, err)) {
            // "none" also means "no such object": expect /Enemy/#0 == none.
            bool absentAsked = expected.is<RefValue>() && (a[1] == "==" || a[1] == "!=");
            if (!absentAsked) return error(c, err), false;
            // An empty reference stands in for the missing object: "== none" then passes, while
            // "!= none" counts as a failed expectation and not as a script error.
            actual = RefValue{};
        }
        float tol = 1e-4f;
        if (a.size() == 4 && (!number(a[3], tol) || tol < 0)) return error(c, "tolerance must be a number"), false;
        if (compare(actual, a[1], expected, tol)) {
            ++passed_;
        } else {
            ++failed_;
            out_ << "FAIL line " << c.line << ": " << a[0] << " is " << toText(actual) << ", expected "
                 << a[1] << " " << a[2] << "\n";
        }
    }
    // A failed expectation also ends here with true, because the line itself ran as written.
    return true;
}

}  // namespace plat
