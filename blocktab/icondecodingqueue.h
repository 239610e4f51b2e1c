#pragma once

#include "blocktab/icondecoder.h"
#include "frame/hostapi.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// The block list's picture of a block icon (a packed bitmap); an empty bitmap when the
// bytes do not decode, an empty icon among them.
CBitmap makeIconBitmap(const std::uint8_t* bytes, std::size_t size);

// Makes the block list's pictures of block icons on a thread of its own, in the order
// they are added, while the caller goes on: the icons of a cached drawing are decoded
// and made bitmaps while the store is still being read, so that selecting the drawing
// costs about the longer of the two instead of both. The thread works on copies of the
// bytes and on bitmaps of its own, which the caller takes once it is done.
class IconDecodingQueue {
public:
    IconDecodingQueue();
    ~IconDecodingQueue();
    IconDecodingQueue(const IconDecodingQueue&) = delete;
    IconDecodingQueue& operator=(const IconDecodingQueue&) = delete;

    void add(const std::uint8_t* bytes, std::size_t size);
    // Waits for the icons added so far and answers their bitmaps in the order added, an
    // empty one where an icon does not decode. Icons added after it are not decoded; an
    // answer shorter than what was added (memory ran out) leaves the rest to the caller.
    std::vector<CBitmap> finish();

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
    std::vector<CBitmap> m_made;  // the thread's own until it has ended
    std::thread m_thread;         // last: started once the rest is made
};
