#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace plat {

// Reads what ByteWriter wrote from a bounded buffer. A read past the end or a malformed
// varint fails: it returns false, leaves the output zero and makes ok() false for good, so
// a decoder can read a whole record and check once.
class ByteReader {
public:
    ByteReader(const uint8_t* data, size_t size) : p_(data), end_(data + size), begin_(data) {}

    bool u8(uint8_t& v);
    bool u32(uint32_t& v);
    bool u64(uint64_t& v);
    bool varint(uint64_t& v);
    bool signedVarint(int64_t& v);
    bool f32(float& v);
    // A string of at most maxBytes (longer is a failure: a corrupt length, not a huge string).
    bool str(std::string& s, size_t maxBytes = 4096);

    bool ok() const { return ok_; }
    bool atEnd() const { return p_ == end_; }
    size_t offset() const { return size_t(p_ - begin_); }

private:
    bool fail();
    const uint8_t* p_;
    const uint8_t* end_;
    const uint8_t* begin_;
    bool ok_ = true;
};

}  // namespace plat
