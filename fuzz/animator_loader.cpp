// Any bytes as an animator controller and as a clip: refused with a message or loaded; a
// loaded controller drives an animator for a few frames, its parameters set from the input,
// and a loaded clip is played by a one-state controller the same way, events included.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "fuzz/FuzzAssets.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/world/World.h"

namespace {

constexpr int kFrames = 12;       // a fifth of a second at 60 frames a second
constexpr size_t kMaxBones = 64;  // objects made for the tracks' paths

// The object the animator runs on, with a child for every bone path the controller names
// (one object per path step), so poses are written to real transforms.
plat::SceneObject& modelFor(plat::World& world, const plat::AnimatorController& c) {
    plat::SceneObject* model = world.createObject("Model");
    for (size_t b = 0; b < c.bones.size() && b < kMaxBones; ++b) {
        plat::Transform* at = &model->transform();
        const std::string& path = c.bones[b];
        for (size_t start = 0; start <= path.size() && !path.empty();) {
            const size_t slash = std::min(path.find('/', start), path.size());
            const std::string name = path.substr(start, slash - start);
            plat::Transform* next = at->find(name);
            at = next ? next : &world.createObject(name, at)->transform();
            start = slash + 1;
        }
    }
    return *model;
}

// Runs the controller for kFrames, each frame setting one parameter from the input's bytes.
void drive(const std::shared_ptr<const plat::AnimatorController>& c, const uint8_t* data, size_t size) {
    plat::World world;
    plat::SceneObject& model = modelFor(world, *c);
    auto* animator = model.addComponent<plat::Animator>();
    animator->setController(c);
    for (int frame = 0; frame < kFrames; ++frame) {
        if (!c->parameters.empty() && size > 0) {
            const uint8_t byte = data[static_cast<size_t>(frame) % size];
            const plat::AnimatorParameter& p = c->parameters[byte % c->parameters.size()];
            switch (p.type) {
                case plat::ParameterType::Float: animator->setFloat(p.name, byte / 16.f - 4.f); break;
                case plat::ParameterType::Int: animator->setInteger(p.name, byte % 8 - 2); break;
                case plat::ParameterType::Bool: animator->setBool(p.name, byte & 1); break;
                case plat::ParameterType::Trigger: animator->setTrigger(p.name); break;
            }
        }
        if (frame == kFrames / 2 && !c->states.empty())
            animator->crossFade(c->states[size % c->states.size()].name, 0.25f);
        world.frame(1.f / 60);
    }
}

// A controller of one looping state that plays `clip`, built as the loader builds one.
std::shared_ptr<const plat::AnimatorController> playing(std::shared_ptr<const plat::AnimationClip> clip) {
    auto c = std::make_shared<plat::AnimatorController>();
    c->file = "animators/FuzzClip.json";
    plat::AnimatorStateDef s;
    s.name = "Play";
    s.clip = clip;
    s.clipLength = clip->length;
    s.loop = true;
    for (const plat::ClipTrack& t : clip->tracks) {
        c->bones.push_back(t.path);
        s.boneTracks.push_back(&t);
    }
    c->states.push_back(std::move(s));
    return c;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::assetCopy();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    std::shared_ptr<const plat::AnimatorController> controller =
        plat::AnimatorController::parse(text, "animators/Fuzz.json", error);
    if (!controller && error.empty()) __builtin_trap();  // a refusal must say why
    if (controller) drive(controller, data, size);
    error.clear();
    std::shared_ptr<const plat::AnimationClip> clip = plat::AnimationClip::parse(text, "clips/Fuzz.json", error);
    if (!clip && error.empty()) __builtin_trap();
    if (clip) drive(playing(clip), data, size);
    return 0;
}
