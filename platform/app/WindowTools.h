#pragma once
#include <string>

namespace plat {

class ReplayPlayer;
class ReplayRecorder;

// Developer tools the window loop drives; all optional, none costs anything when absent.
struct WindowTools {
    // Frames take their time and input from this replay; the mouse and fingers are ignored
    // and the run ends when it is played out.
    ReplayPlayer* replay = nullptr;
    // The session's recording: written to sessionFolder on F2 and when the first error line
    // of the session is logged, so a player's bug can be replayed.
    ReplayRecorder* session = nullptr;
    std::string sessionFolder;
};

}  // namespace plat
