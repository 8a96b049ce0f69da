#include "platform/app/StopSignals.h"

#include <SDL2/SDL.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/services/Log.h"

namespace plat {
namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Written by the handler, read by the main thread: a lock-free atomic is safe in both.
std::atomic<int> g_received{0};
static_assert(std::atomic<int>::is_always_lock_free);

// Which of kSignals this run listens to (not those the parent left ignored), and what was
// there before.
bool g_listening[std::size(kSignals)] = {};
struct sigaction g_before[std::size(kSignals)] = {};

extern "C" void onStopSignal(int signal) {
    int none = 0;
    if (g_received.compare_exchange_strong(none, signal)) return;
    // The second one: whoever sent it will not wait for the shutdown. The stop signals are
    // blocked while this runs, so the raised one lands as soon as the handler returns.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

}  // namespace

void StopSignals::install() {
#ifndef __EMSCRIPTEN__
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    for (int s : kSignals) sigaddset(&action.sa_mask, s);
    // SQLite and the log write while a signal may land: their calls are restarted, not
    // failed with EINTR.
    action.sa_flags = SA_RESTART;
    std::string ignored;
    for (size_t i = 0; i < std::size(kSignals); ++i) {
        struct sigaction& before = g_before[i];
        sigaction(kSignals[i], nullptr, &before);
        if (before.sa_handler == SIG_IGN) {
            ignored += std::string(ignored.empty() ? "" : ", ") + name(kSignals[i]);
            continue;
        }
        g_listening[i] = sigaction(kSignals[i], &action, nullptr) == 0;
    }
    if (!ignored.empty())
        Log::info("app: " + ignored + " left ignored by the program that started this one (nohup, a script's "
                  "background job): it does not end this run");
#endif
}

void StopSignals::uninstall() {
    for (size_t i = 0; i < std::size(kSignals); ++i) {
        if (g_listening[i]) sigaction(kSignals[i], &g_before[i], nullptr);
        g_listening[i] = false;
    }
    g_received = 0;
}

int StopSignals::received() { return g_received.load(std::memory_order_relaxed); }

const char* StopSignals::name(int signal) {
    switch (signal) {
        case SIGINT: return "SIGINT";
        case SIGTERM: return "SIGTERM";
        case SIGHUP: return "SIGHUP";
        default: return "a signal";
    }
}

void StopSignals::logRunning() {
    std::vector<std::string> names;
    for (size_t i = 0; i < std::size(kSignals); ++i) {
        if (g_listening[i]) names.push_back(std::string(name(kSignals[i])) + (kSignals[i] == SIGINT ? " (Ctrl+C)" : ""));
    }
    std::string listened;
    for (size_t i = 0; i < names.size(); ++i)
        listened += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
    Log::info("app: first frame played" +
              (listened.empty() ? std::string() : "; " + listened + " ends the run as quitting does"));
}

void StopSignals::endBy(int signal) {
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    std::raise(signal);
    // Not reached: the default action of every stop signal ends the process.
    _exit(128 + signal);
}

}  // namespace plat
