// Minimal log to standard error; the spdlog version replaces it.
#include "platform/services/Log.h"
#include <cstdio>
namespace plat {
static std::vector<std::string>& ring() { static std::vector<std::string> r; return r; }
void Log::write(LogLevel, std::string_view t) { std::fprintf(stderr, "%.*s\n", (int)t.size(), t.data()); ring().emplace_back(t); if (ring().size() > 512) ring().erase(ring().begin()); }
void Log::openFile(const std::string&) {}
void Log::setConsoleLevel(LogLevel) {}
const std::vector<std::string>& Log::recent() { return ring(); }
void Log::clearRecent() { ring().clear(); }
}
