#pragma once

#include "blocktab/icondecoder.h"
#include "frame/hostapi.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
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
// costs about the longer of the two instead of both. Once the caller asks for them, it
// makes the icons not yet taken itself, alongside the thread. The work is on copies of
// the bytes, and each bitmap is made by one thread only.
class IconDecodingQueue {
public:
    IconDecodingQueue();
    ~IconDecodingQueue();
    IconDecodingQueue(const IconDecodingQueue&) = delete;
    IconDecodingQueue& operator=(const IconDecodingQueue&) = delete;

    void add(const std::uint8_t* bytes, std::size_t size);
    // Makes the icons added so far, with the thread, and answers their bitmaps in the
    // order added, an empty one where an icon does not decode. Icons added after it are
    // not decoded.
    std::vector<CBitmap> finish();

private:
    struct Item {
        const std::uint8_t* bytes;
        std::size_t size;
        CBitmap bitmap;
        bool made = false;
    };
    struct Block {
        std::unique_ptr<std::uint8_t[]> bytes;
        std::size_t size;
    };
    void run();
    void makeWaiting();
    // Takes up to `most` items that no thread has taken yet; none once all are taken.
    std::vector<Item*> take(std::size_t most);
    static void make(const std::vector<Item*>& items);
    const std::uint8_t* keep(const std::uint8_t* bytes, std::size_t size);

    // The copies of the icons, in blocks that never move: one allocation for many icons,
    // and none freed by the thread.
    std::vector<Block> m_blocks;
    std::size_t m_blockFree = 0;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    // Every icon added, in order; a deque, so that an item stays where it is while more
    // are added and its taker works on it unlocked.
    std::deque<Item> m_items;
    std::size_t m_taken = 0;  // the items before it are some thread's
    bool m_finishing = false;
    std::thread m_thread;  // last: started once the rest is made
};
