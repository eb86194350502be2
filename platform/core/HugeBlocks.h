#pragma once

// Large blocks mapped for themselves, in huge pages where the system offers
// them on request. Memory taken afresh is mapped a page at a time on first
// use, which a virtual machine pays tens of microseconds a page for, more
// with its other cores busy; in 2 MiB pages a block of tens of megabytes
// is mapped in a few dozen steps.

#include <cstddef>

namespace hugeblocks {

// The bytes mapped for a block of `bytes`: whole small pages, or whole huge
// pages where the stretch past the last whole huge page fills most of one
// (the few bytes added cost less than the small pages they save).
std::size_t mappedBytes(std::size_t bytes) noexcept;
// A block of at least `bytes`, zeroed, starting on a huge page's boundary;
// null where the system gives none. Its whole 2 MiB stretches are advised
// into huge pages, its tail is paged as any other memory.
void* map(std::size_t bytes) noexcept;
// Gives the block back to the system; `bytes` as it was asked for.
void unmap(void* block, std::size_t bytes) noexcept;

} // namespace hugeblocks
