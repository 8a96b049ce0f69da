#pragma once
#include <array>
#include <atomic>
#include <cstddef>

#include "platform/audio/MixCommand.h"

namespace plat {

// A fixed ring of commands with one writer (the main thread) and one reader (the audio
// callback). Neither side locks, waits or allocates; a full ring drops the new command.
class MixQueue {
public:
    static constexpr size_t kCapacity = 256;  // commands in flight [power of two]

    bool push(const MixCommand& c) {
        const size_t head = head_.load(std::memory_order_relaxed);
        const size_t next = (head + 1) & (kCapacity - 1);
        if (next == tail_.load(std::memory_order_acquire)) {
            ++dropped_;
            return false;
        }
        ring_[head] = c;
        head_.store(next, std::memory_order_release);
        return true;
    }
    bool pop(MixCommand& c) {
        const size_t tail = tail_.load(std::memory_order_relaxed);
        if (tail == head_.load(std::memory_order_acquire)) return false;
        c = ring_[tail];
        tail_.store((tail + 1) & (kCapacity - 1), std::memory_order_release);
        return true;
    }
    long dropped() const { return dropped_; }  // writer side only

private:
    std::array<MixCommand, kCapacity> ring_{};
    std::atomic<size_t> head_{0};  // next slot the writer fills
    std::atomic<size_t> tail_{0};  // next slot the reader takes
    long dropped_ = 0;
};

}  // namespace plat
