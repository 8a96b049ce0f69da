#pragma once
#include <string>
#include <unordered_map>

namespace plat {

class Component;
class World;
struct FieldInfo;

// Shows a component's reflected fields and properties with their values, and lets a field be
// typed in as JSON, the way a scene file writes it. Edits go through the scene file's own
// setter, so a value a scene file would refuse is refused here with the same message, shown
// under the field until the next edit.
class FieldEditor {
public:
    // ImGui rows for every field of `c` and its registered bases.
    void show(World& world, Component& c);

private:
    void row(World& world, Component& c, const FieldInfo& f);

    // Text being typed, and the last refusal, by component and field.
    std::unordered_map<std::string, std::string> drafts_, errors_;
};

}  // namespace plat
