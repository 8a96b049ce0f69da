// Any bytes as the project settings file: the loader must refuse it with a message or
// apply a table it accepted, without a crash or a sanitizer report.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzAssets.h"
#include "platform/scene/ProjectSettings.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::assetCopy();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::writeAsset("FuzzProject.json", data, size);
    (void)plat::ProjectSettings::load("FuzzProject.json");
    return 0;
}
