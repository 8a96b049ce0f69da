#pragma once
#include <string>
#include <vector>

#include "platform/core/Reflector.h"
#include "platform/time/Routine.h"

namespace test {

// Records every hook it receives, in order, into a shared journal.
class Probe : public plat::Behaviour {
public:
    static std::vector<std::string>& journal();
    std::string label = "probe";
    int counter = 0;
    plat::Ref<plat::SceneObject> other;
    plat::Ref<Probe> otherProbe;
    std::vector<plat::Ref<plat::SceneObject>> list;

    void onCreate() override { note("create"); }
    void onEnable() override { note("enable"); }
    void onFirstFrame() override { note("first"); }
    void onFrame() override { note("frame"); }
    void onPhysicsStep() override { note("physics"); }
    void onAfterFrame() override { note("after"); }
    void onDisable() override { note("disable"); }
    void onDestroy() override { note("destroy"); }

    void Tick() { ++counter; note("Tick"); }
    void Add(int n) { counter += n; }
    plat::Routine CountEverySecond(int times);

    static void reflect(plat::Reflector<Probe>& r);

private:
    void note(const char* what) { journal().push_back(label + "." + what); }
};

// A component with no per-frame hook: it must cost nothing per frame.
class Idle : public plat::Behaviour {
public:
    float value = 1;
    static void reflect(plat::Reflector<Idle>& r) { r.field("value", &Idle::value); }
};

}  // namespace test
