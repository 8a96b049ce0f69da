// Any bytes as a scene file: the loader must refuse or build it, and a built scene must run
// a few frames, without a crash or a sanitizer report.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzAssets.h"
#include "platform/world/World.h"
#include "platform/scene/SceneLoading.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::assetCopy();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::writeAsset("scenes/FuzzInput.json", data, size);
    plat::World world;
    if (world.scenes().loadNow("FuzzInput"))
        for (int i = 0; i < 3; ++i) world.frame(1.f / 60);
    return 0;
}
