#pragma once

namespace plat {

// SIGINT (Ctrl+C in the terminal), SIGTERM (kill, a session manager, a CI time-out) and
// SIGHUP (the terminal closed) end a run the way closing the window does: the frame loops
// see received() between frames and return, main writes the saves and lets the data folder
// go, and then the process ends by that same signal with its default action. The shell
// therefore shows 130 / 143 / 129, and a script that runs the game in a loop stops with it
// instead of starting the next round.
//
// A signal the parent left ignored (nohup, a background job of a shell script) stays
// ignored, as every well-behaved program keeps it; the run says so once in the log. A second
// stop signal while the first is being handled ends the process at once, so a shutdown that
// hangs can still be stopped (what was not written by then is lost).
//
// The handler only records the signal; everything else happens on the main thread. The
// browser has no signals: there install() does nothing and received() stays 0.
class StopSignals {
public:
    // Installs the handlers and keeps SDL from installing its own (SDL's come and go with
    // its event system, leaving moments when the signal would kill the game outright).
    // Call once, before any SDL call.
    static void install();
    // Puts back the handlers install() found and forgets a received signal: for tests that
    // raise one in their own process.
    static void uninstall();
    // The first stop signal received since install(), 0 while none has come.
    static int received();
    // "SIGINT", "SIGTERM", "SIGHUP" (any other: "a signal").
    static const char* name(int signal);
    // The one line a run logs after its first frame; tools and tests wait for it.
    static void logRunning();
    // Flushes standard output and error, then ends the process by `signal` with its default
    // action. Call only once everything is written and every lock is let go.
    [[noreturn]] static void endBy(int signal);
};

}  // namespace plat
