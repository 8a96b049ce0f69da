#pragma once
// Shared set-up of the fuzz targets: a private copy of the game's assets, so inputs can name
// real templates, clips and records and the fuzzer can write its input beside them.
#include <string>

namespace fuzz {

// Copies the source assets into a fresh temporary folder once and makes it the asset root.
// Returns that folder.
const std::string& assetCopy();

// Writes bytes to `relative` under the asset copy.
void writeAsset(const std::string& relative, const unsigned char* data, size_t size);

}  // namespace fuzz
