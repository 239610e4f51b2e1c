/*
 * Keeps source-to-clone id pairs in one linear-probing table whose length is a power of two.
 * slotFor finds a source's entry or the empty place it would take, and assign and compute both go
 * through it. grow rehashes the used entries into a fresh table, and assign grows before the table
 * passes half full, so a probe always reaches an empty entry and ends.
 */
#include "idmapping.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <utility>

namespace {
constexpr std::size_t kSmallest = 16;
}

// Fibonacci hashing of the slot's address: slots lie a fixed stride apart, which a
// plain modulo of the address would fold onto a few places.
std::size_t AcDbIdMapping::slotFor(AcDbObjectId source) const {
    const auto address = reinterpret_cast<std::uintptr_t>(source.slot());
    const std::uint64_t mixed = static_cast<std::uint64_t>(address) * 0x9E3779B97F4A7C15ull;
    // The top log2(size) bits of the product pick the first place to probe; countr_zero of a power
    // of two gives that exponent. With 16 entries it is 4, so the shift is 60 and the start lies
    // in 0..15.
    std::size_t at = static_cast<std::size_t>(mixed >> (64 - std::countr_zero(m_table.size())));
    while (m_table[at].used && m_table[at].source != source) at = (at + 1) & (m_table.size() - 1);
    return at;
}

void AcDbIdMapping::grow(std::size_t capacity) {
    // The old entries are moved aside first because slotFor probes m_table, which must already be
    // the new, empty table.
    std::vector<Entry> old = std::exchange(m_table, std::vector<Entry>(capacity));
    for (const Entry& e : old)
        if (e.used) m_table[slotFor(e.source)] = e;
}

void AcDbIdMapping::reserve(std::size_t pairs) {
    // Twice the pairs keeps the table at most half full, never below 16 and rounded up to a power
    // of two; 100 pairs ask for 200, which becomes 256. reserve never shrinks the table.
    const std::size_t wanted = std::bit_ceil(std::max(kSmallest, pairs * 2));
    if (wanted > m_table.size()) grow(wanted);
}

void AcDbIdMapping::assign(AcDbObjectId source, AcDbObjectId clone) {
    if ((m_count + 1) * 2 > m_table.size()) grow(std::max(kSmallest, m_table.size() * 2));
    Entry& e = m_table[slotFor(source)];
    // Assigning a source that is already present overwrites its clone without counting it again.
    if (!e.used) ++m_count;
    e = {source, clone, true};
}

bool AcDbIdMapping::compute(AcDbObjectId source, AcDbObjectId& clone) const {
    if (m_table.empty()) return false;
    const Entry& e = m_table[slotFor(source)];
    if (!e.used) return false;
    clone = e.clone;
    return true;
}
