#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

namespace plat {

// Appends little-endian values to a byte buffer: the replay file's encoding.
class ByteWriter {
public:
    explicit ByteWriter(std::vector<uint8_t>& out) : out_(out) {}

    void u8(uint8_t v) { out_.push_back(v); }
    void u32(uint32_t v);
    void u64(uint64_t v);
    void varint(uint64_t v);  // 7 bits a byte, low first
    void signedVarint(int64_t v);  // zig-zag, then varint
    void f32(float v);        // the exact bits
    void str(std::string_view s);  // varint length, then the bytes
    void bytes(const void* data, size_t n);

private:
    std::vector<uint8_t>& out_;
};

}  // namespace plat
