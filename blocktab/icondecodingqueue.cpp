#include "blocktab/icondecodingqueue.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <utility>

namespace {
// Icons handed over at once: waking the thread for each would cost more than decoding it.
constexpr std::size_t kBatch = 32;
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

IconDecodingQueue::~IconDecodingQueue() { finish(); }

void IconDecodingQueue::add(const std::uint8_t* bytes, std::size_t size) {
    const std::uint8_t* const kept = size == 0 ? nullptr : keep(bytes, size);
    std::size_t waiting = 0;
    {
        const std::lock_guard lock(m_mutex);
        if (m_finishing) return;
        m_waiting.push_back({kept, size});
        waiting = m_waiting.size();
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

std::vector<CBitmap> IconDecodingQueue::finish() {
    {
        const std::lock_guard lock(m_mutex);
        m_finishing = true;
    }
    m_wake.notify_one();
    if (!m_thread.joinable()) return {};
    m_thread.join();
    return std::move(m_made);
}

// Nothing may leave a thread's function: running out of memory ends the decoding, and
// the caller decodes what is missing.
void IconDecodingQueue::run() {
    try {
        decodeWaiting();
    } catch (const std::exception&) {
    }
}

void IconDecodingQueue::decodeWaiting() {
    std::vector<Icon> batch;
    for (;;) {
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_waiting.size() >= kBatch || m_finishing; });
            if (m_waiting.empty()) return;  // finishing, and everything decoded
            batch.swap(m_waiting);
        }
        for (const Icon& icon : batch) m_made.push_back(makeIconBitmap(icon.bytes, icon.size));
        batch.clear();
    }
}
