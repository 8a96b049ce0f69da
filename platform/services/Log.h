#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

enum class LogLevel { Debug, Info, Warn, Error };

// The engine's debug log: standard error and, once a file is opened, a log file.
// The last lines are also kept in memory so tests and the scenario runner can read them.
class Log {
public:
    static void debug(std::string_view text) { write(LogLevel::Debug, text); }
    static void info(std::string_view text) { write(LogLevel::Info, text); }
    static void warn(std::string_view text) { write(LogLevel::Warn, text); }
    static void error(std::string_view text) { write(LogLevel::Error, text); }
    static void write(LogLevel level, std::string_view text);

    // Adds a file sink (appending). Safe to call again with another path.
    // The file opened last replaces the one before: lines go to one file at a time.
    static void openFile(const std::string& path);
    // Flushes and drops the file sink; later lines go to standard error only.
    static void closeFile();
    // The open log file's path, empty when there is none.
    static const std::string& filePath();
    // Lines below this level are dropped from standard error (never from recent()).
    static void setConsoleLevel(LogLevel level);

    // The most recent lines (at most 512), oldest first, text only.
    static const std::vector<std::string>& recent();
    static void clearRecent();
    // Error lines written since the start (the window's session replay is kept when it grows).
    static uint64_t errorCount();
};

}  // namespace plat
