/*
 * Encodes numbers and strings onto the end of the caller's buffer, building floats and strings
 * from the integer writers.
 */
#include "platform/replay/ByteWriter.h"

#include <cstring>

namespace plat {

void ByteWriter::u32(uint32_t v) {
    for (int i = 0; i < 4; ++i) out_.push_back(uint8_t(v >> (8 * i)));
}

void ByteWriter::u64(uint64_t v) {
    for (int i = 0; i < 8; ++i) out_.push_back(uint8_t(v >> (8 * i)));
}

void ByteWriter::varint(uint64_t v) {
    while (v >= 0x80) {
        // The top bit says more bytes follow: 300 is written as 0xAC, 0x02.
        out_.push_back(uint8_t(v | 0x80));
        v >>= 7;
    }
    out_.push_back(uint8_t(v));
}

void ByteWriter::signedVarint(int64_t v) {
    // The shifted sign is all ones for negatives, so small negatives stay short: -2 becomes 3.
    varint((uint64_t(v) << 1) ^ uint64_t(v >> 63));
}

void ByteWriter::f32(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    u32(bits);
}

void ByteWriter::str(std::string_view s) {
    varint(s.size());
    bytes(s.data(), s.size());
}

void ByteWriter::bytes(const void* data, size_t n) {
    const auto* p = static_cast<const uint8_t*>(data);
    out_.insert(out_.end(), p, p + n);
}

}  // namespace plat
