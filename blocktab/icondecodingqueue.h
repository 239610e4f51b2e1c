#pragma once

#include "blocktab/icondecoder.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// Decodes block icons on a thread of its own, in the order they are added, while the
// caller goes on: the icons of a cached drawing are decoded while the store is still
// being read, so that selecting the drawing costs about the longer of the two instead
// of both. The thread decodes copies of the bytes and touches nothing else.
class IconDecodingQueue {
public:
    IconDecodingQueue();
    ~IconDecodingQueue();
    IconDecodingQueue(const IconDecodingQueue&) = delete;
    IconDecodingQueue& operator=(const IconDecodingQueue&) = delete;

    void add(const std::uint8_t* bytes, std::size_t size);
    // Waits for the icons added so far and answers their pixels in the order added,
    // nothing where an icon does not decode. Icons added after it are not decoded; an
    // answer shorter than what was added (memory ran out) leaves the rest to the caller.
    std::vector<std::optional<IconPixels>> finish();

private:
    struct Icon {
        const std::uint8_t* bytes;
        std::size_t size;
    };
    struct Block {
        std::unique_ptr<std::uint8_t[]> bytes;
        std::size_t size;
    };
    void run();
    void decodeWaiting();
    const std::uint8_t* keep(const std::uint8_t* bytes, std::size_t size);

    // The copies of the icons, in blocks that never move: one allocation for many icons,
    // and none freed by the thread.
    std::vector<Block> m_blocks;
    std::size_t m_blockFree = 0;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<Icon> m_waiting;
    bool m_finishing = false;
    std::vector<std::optional<IconPixels>> m_decoded;  // the thread's own until it has ended
    std::thread m_thread;                              // last: started once the rest is made
};
