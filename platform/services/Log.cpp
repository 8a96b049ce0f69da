#include "platform/services/Log.h"

#include <spdlog/logger.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>

#include <array>
#include <filesystem>
#include <memory>
#include <mutex>

namespace plat {
namespace {

constexpr size_t kRecentLines = 512;

spdlog::level::level_enum toSpd(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return spdlog::level::debug;
        case LogLevel::Info:
            return spdlog::level::info;
        case LogLevel::Warn:
            return spdlog::level::warn;
        case LogLevel::Error:
            return spdlog::level::err;
    }
    return spdlog::level::info;
}

// Everything the log owns. Built on first use so a log line written from a static
// initialiser (component registration) finds it ready.
struct State {
    std::mutex mutex;
    std::shared_ptr<spdlog::sinks::stderr_sink_mt> console;
    std::shared_ptr<spdlog::sinks::basic_file_sink_mt> file;
    std::string filePath;
    spdlog::logger logger{"bladebloom"};

    // The recent lines as a ring: slots are reused, so a line costs no allocation once the
    // ring has filled and the slot's string is long enough. `ordered` is rebuilt on demand.
    std::array<std::string, kRecentLines> ring;
    size_t next = 0;   // slot the next line goes to
    size_t count = 0;  // lines held, at most kRecentLines
    std::vector<std::string> ordered;
    bool orderedStale = false;
    uint64_t errors = 0;

    State() : console(std::make_shared<spdlog::sinks::stderr_sink_mt>()) {
        console->set_pattern("[%H:%M:%S.%e] [%l] %v");
        console->set_level(spdlog::level::debug);
        logger.sinks().push_back(console);
        logger.set_level(spdlog::level::debug);
        // A crash must not eat the last lines of the file.
        logger.flush_on(spdlog::level::debug);
    }
};

State& state() {
    static State s;
    return s;
}

}  // namespace

void Log::write(LogLevel level, std::string_view text) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (level == LogLevel::Error) ++s.errors;
    s.ring[s.next].assign(text);
    s.next = (s.next + 1) % kRecentLines;
    if (s.count < kRecentLines) ++s.count;
    s.orderedStale = true;
    try {
        s.logger.log(toSpd(level), "{}", text);
    } catch (const std::exception&) {
        // A full disk or a closed standard error must not take the game down; the line
        // stays in recent().
    }
}

void Log::openFile(const std::string& path) {
    State& s = state();
    std::shared_ptr<spdlog::sinks::basic_file_sink_mt> sink;
    {
        std::lock_guard lock(s.mutex);
        if (s.file && s.filePath == path) return;
    }
    // Opening a FIFO waits for its other end for ever, and a device is no log: only a
    // regular file (or none yet) is opened.
    std::error_code ec;
    const std::filesystem::file_status st = std::filesystem::status(path, ec);
    if (std::filesystem::exists(st) && !std::filesystem::is_regular_file(st)) {
        error("Log: " + path + " is not a regular file (a FIFO, device or folder is in its place); "
              "move it away to get a log file. Logging to standard error only.");
        return;
    }
    try {
        sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(path, /*truncate=*/false);
    } catch (const std::exception& e) {
        error("Log: cannot open log file " + path + " (" + e.what() +
              "); check that its folder exists and is writable. Logging to standard error only.");
        return;
    }
    sink->set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%l] %v");
    sink->set_level(spdlog::level::debug);
    std::lock_guard lock(s.mutex);
    auto& sinks = s.logger.sinks();
    if (s.file) std::erase(sinks, s.file);
    sinks.push_back(sink);
    s.file = std::move(sink);
    s.filePath = path;
}

void Log::closeFile() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (!s.file) return;
    s.file->flush();
    std::erase(s.logger.sinks(), s.file);
    s.file.reset();
    s.filePath.clear();
}

const std::string& Log::filePath() {
    return state().filePath;
}

void Log::setConsoleLevel(LogLevel level) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.console->set_level(toSpd(level));
}

const std::vector<std::string>& Log::recent() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (s.orderedStale) {
        s.ordered.clear();
        s.ordered.reserve(s.count);
        const size_t first = (s.next + kRecentLines - s.count) % kRecentLines;
        for (size_t i = 0; i < s.count; ++i)
            s.ordered.push_back(s.ring[(first + i) % kRecentLines]);
        s.orderedStale = false;
    }
    return s.ordered;
}

void Log::clearRecent() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.next = 0;
    s.count = 0;
    s.ordered.clear();
    s.orderedStale = false;
}

uint64_t Log::errorCount() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.errors;
}

}  // namespace plat
