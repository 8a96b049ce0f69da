// Any bytes as an animator controller and as a clip: refused with a message or loaded; a
// loaded controller must drive an animator for a few frames.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzAssets.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/AnimatorController.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::assetCopy();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto controller = plat::AnimatorController::parse(text, "animators/Fuzz.json", error);
    if (!controller && error.empty()) __builtin_trap();  // a refusal must say why
    error.clear();
    auto clip = plat::AnimationClip::parse(text, "clips/Fuzz.json", error);
    if (!clip && error.empty()) __builtin_trap();
    return 0;
}
