#include "blocktab/icondecodingqueue.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <utility>

namespace {
// Icons handed over at once: waking the thread for each would cost more than decoding it.
constexpr std::size_t kBatch = 32;
// Icons taken at once when both threads make them: small, so that neither is left with
// much when the other is done.
constexpr std::size_t kHandful = 8;
// Room for a few dozen of the usual icons (a 32 × 32 bitmap of 256 colours).
constexpr std::size_t kBlockBytes = std::size_t{64} << 10;
}  // namespace

CBitmap makeIconBitmap(const std::uint8_t* bytes, std::size_t size) {
    CBitmap bitmap;
    if (const std::optional<IconPixels> pixels = decodePreviewIcon(bytes, size))
        bitmap.CreateBitmap(kIconSide, kIconSide, 1, 32, pixels->data());
    return bitmap;
}

IconDecodingQueue::IconDecodingQueue() : m_thread([this] { run(); }) {}

// The thread takes nothing more and ends; what it has in hand it finishes.
IconDecodingQueue::~IconDecodingQueue() {
    {
        const std::lock_guard lock(m_mutex);
        m_finishing = true;
        m_taken = m_items.size();
    }
    m_wake.notify_one();
    if (m_thread.joinable()) m_thread.join();
}

void IconDecodingQueue::add(const std::uint8_t* bytes, std::size_t size) {
    const std::uint8_t* const kept = size == 0 ? nullptr : keep(bytes, size);
    std::size_t waiting = 0;
    {
        const std::lock_guard lock(m_mutex);
        if (m_finishing) return;
        m_items.push_back({kept, size, {}});
        waiting = m_items.size() - m_taken;
    }
    if (waiting == kBatch) m_wake.notify_one();
}

const std::uint8_t* IconDecodingQueue::keep(const std::uint8_t* bytes, std::size_t size) {
    if (m_blocks.empty() || size > m_blockFree) {
        m_blockFree = std::max(size, kBlockBytes);
        m_blocks.push_back({std::make_unique_for_overwrite<std::uint8_t[]>(m_blockFree), m_blockFree});
    }
    Block& block = m_blocks.back();
    std::uint8_t* const copy = block.bytes.get() + (block.size - m_blockFree);
    std::memcpy(copy, bytes, size);
    m_blockFree -= size;
    return copy;
}

std::vector<IconDecodingQueue::Item*> IconDecodingQueue::take(std::size_t most) {
    const std::lock_guard lock(m_mutex);
    std::vector<Item*> taken;
    for (; m_taken < m_items.size() && taken.size() < most; ++m_taken) taken.push_back(&m_items[m_taken]);
    return taken;
}

void IconDecodingQueue::make(const std::vector<Item*>& items) {
    for (Item* item : items) {
        item->bitmap = makeIconBitmap(item->bytes, item->size);
        item->made = true;
    }
}

std::vector<CBitmap> IconDecodingQueue::finish() {
    {
        const std::lock_guard lock(m_mutex);
        if (m_finishing) return {};
        m_finishing = true;
    }
    m_wake.notify_one();
    for (std::vector<Item*> items = take(kHandful); !items.empty(); items = take(kHandful)) make(items);
    if (m_thread.joinable()) m_thread.join();
    std::vector<CBitmap> made;
    made.reserve(m_items.size());
    for (Item& item : m_items) {
        if (!item.made) item.bitmap = makeIconBitmap(item.bytes, item.size);  // the thread ran out of memory
        made.push_back(std::move(item.bitmap));
    }
    return made;
}

// Nothing may leave a thread's function: running out of memory ends the thread's part,
// and the caller makes what it took and did not make.
void IconDecodingQueue::run() {
    try {
        makeWaiting();
    } catch (const std::exception&) {
    }
}

void IconDecodingQueue::makeWaiting() {
    for (;;) {
        bool finishing = false;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_items.size() - m_taken >= kBatch || m_finishing; });
            finishing = m_finishing;
        }
        const std::vector<Item*> items = take(finishing ? kHandful : kBatch);
        if (items.empty()) return;  // finishing, and every icon taken
        make(items);
    }
}
