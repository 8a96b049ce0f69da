#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace plat {

class World;

// A tool that plays the game through its input, for `--autoplay` runs. The engine owns
// this interface and the game's side provides the player, registered at start-up (the
// engine knows no game type): the app asks for one and steps it after every frame.
class Autoplayer {
public:
    using Factory = std::function<std::unique_ptr<Autoplayer>(World&)>;

    virtual ~Autoplayer() = default;
    // Looks at the world after a frame and queues the input of the next one; false stops
    // the run.
    virtual bool step() = 0;
    // Frames stepped so far.
    virtual int64_t frames() const = 0;
    // What the run did, for the log's last line ("N frames, ..."; tools read it).
    virtual std::string summary() const = 0;

    // The game's side registers its player once; a later registration replaces it.
    static void provide(Factory factory);
    // A new player for `world`; null when the game registered none.
    static std::unique_ptr<Autoplayer> make(World& world);
};

}  // namespace plat
