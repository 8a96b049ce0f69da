/*
 * Decodes numbers and strings by advancing one cursor through a byte range, checking how much is
 * left before taking bytes and sending failures through fail().
 */
#include "platform/replay/ByteReader.h"

#include <cstring>

namespace plat {

// Moving to the end also makes atEnd() true, so atEnd() alone does not prove that decoding
// succeeded.
bool ByteReader::fail() {
    ok_ = false;
    p_ = end_;
    return false;
}

bool ByteReader::u8(uint8_t& v) {
    v = 0;
    if (!ok_ || p_ == end_) return fail();
    v = *p_++;
    return true;
}

bool ByteReader::u32(uint32_t& v) {
    v = 0;
    if (!ok_ || end_ - p_ < 4) return fail();
    for (int i = 0; i < 4; ++i) v |= uint32_t(*p_++) << (8 * i);
    return true;
}

bool ByteReader::u64(uint64_t& v) {
    v = 0;
    if (!ok_ || end_ - p_ < 8) return fail();
    for (int i = 0; i < 8; ++i) v |= uint64_t(*p_++) << (8 * i);
    return true;
}

bool ByteReader::varint(uint64_t& v) {
    v = 0;
    for (int shift = 0; shift < 64; shift += 7) {
        uint8_t b;
        if (!u8(b)) return false;
        v |= uint64_t(b & 0x7f) << shift;
        if (!(b & 0x80)) return true;
    }
    v = 0;
    return fail();  // more than ten bytes: not a varint
}

bool ByteReader::signedVarint(int64_t& v) {
    uint64_t u;
    const bool good = varint(u);
    // Undoes the zig-zag: 0, 1, 2, 3 become 0, -1, 1, -2.
    v = int64_t(u >> 1) ^ -int64_t(u & 1);
    return good;
}

bool ByteReader::f32(float& v) {
    uint32_t bits;
    const bool good = u32(bits);
    std::memcpy(&v, &bits, 4);
    return good;
}

bool ByteReader::str(std::string& s, size_t maxBytes) {
    s.clear();
    uint64_t n;
    if (!varint(n)) return false;
    // The length is checked against the bytes left before anything is copied, so a corrupt one
    // cannot read past the buffer.
    if (n > maxBytes || n > uint64_t(end_ - p_)) return fail();
    s.assign(reinterpret_cast<const char*>(p_), size_t(n));
    p_ += n;
    return true;
}

}  // namespace plat
