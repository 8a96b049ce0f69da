#pragma once
#include <string>

namespace plat {

// The project's settings file (`project.json` under the asset folder): its layer names and
// which layers meet. Read once at start-up, before the first world is made; the physics of
// every world then starts from that matrix.
//
//   { "layers": ["Default", "", "NoRays", "", "UI", "Hero", ...],   index = layer, "" = free
//     "meetsOnly": { "Hero": ["Default", "Ground"] } }              every other pair meets
//
// "layers" holds at most 32 names, each once, with the engine's own at their slots
// ("Default" 0, "NoRays" 2, "UI" 4). A layer named in "meetsOnly" meets the listed layers
// and no other (itself included unless listed); the matrix stays symmetric.
class ProjectSettings {
public:
    static constexpr const char* kFile = "project.json";

    // Reads and checks the file and applies it to the layer table. On a fault the table is
    // left as it was and the message names the file, the JSON path and what to fix.
    static std::string load(const std::string& relative = kFile);
    // load() unless it has been called already in this process (the error is logged).
    // Worlds call it as they are made.
    static void ensureLoaded();
};

}  // namespace plat
