/*
 * Answers what the test host can do. Some answers are fixed when compiling, by the Emscripten
 * macro; others ask the running system, and the standard error answer follows from underNode().
 */
#include "support/Host.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace test {

bool underNode() {
#ifdef __EMSCRIPTEN__
    return EM_ASM_INT({ return typeof document === 'undefined' ? 1 : 0; }) != 0;
#else
    return false;
#endif
}

bool canStartProcesses() {
#ifdef __EMSCRIPTEN__
    return false;  // emscripten's fork() and system() only ever fail
#else
    return std::system(nullptr) != 0;
#endif
}

bool fileLocksHold() {
#ifdef __EMSCRIPTEN__
    return false;  // emscripten's flock() succeeds whatever else holds the file
#else
    return true;
#endif
}

bool makesFifos() {
    // The probe runs on the first call and later calls reuse its answer.
    static const bool yes = [] {
        namespace fs = std::filesystem;
        std::error_code ec;
        const fs::path probe = fs::temp_directory_path(ec) / ("bladebloom-fifo-probe-" + std::to_string(::getpid()));
        // A leftover file under this process id would make mkfifo() fail.
        fs::remove(probe, ec);
        // Success alone proves nothing, so the type of what was made is checked too.
        const bool made = ::mkfifo(probe.c_str(), 0600) == 0 && fs::is_fifo(fs::symlink_status(probe, ec));
        fs::remove(probe, ec);
        return made;
    }();
    return yes;
}

bool capturesStandardError() { return !underNode(); }

const char* builtPlatformName() {
#ifdef __EMSCRIPTEN__
    return "web";
#else
    return "linux";
#endif
}

}  // namespace test
