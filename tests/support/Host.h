#pragma once

// What the machine running the tests can do. The browser build runs its tests under node,
// which has no page (so no window, GL, gamepads or vibration) and cannot start processes;
// tests that need one of these skip there with the reason instead of ending the run.
namespace test {

bool underNode();          // the wasm build, run by node
bool canStartProcesses();  // fork() and std::system() work
bool fileLocksHold();      // a second flock() of a locked file fails
bool makesFifos();         // mkfifo() makes a FIFO (emscripten's makes a plain file)
// gtest's capture of standard error works (node's wasm standard error is not a file).
bool capturesStandardError();
// The platform the game reports when nothing overrides it ("linux", "web").
const char* builtPlatformName();

}  // namespace test
