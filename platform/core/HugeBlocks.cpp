#include "HugeBlocks.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#else
#include <cstdlib>
#include <cstring>
#endif

namespace hugeblocks {

namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;
constexpr std::size_t kSmallPage = 4096;

std::size_t roundUp(std::size_t n, std::size_t to)
{
    return (n + to - 1) / to * to;
}

} // namespace

std::size_t mappedBytes(std::size_t bytes) noexcept
{
    const std::size_t tail = bytes % kHugePage;
    return tail >= kHugePage / 4 * 3 ? roundUp(bytes, kHugePage) : roundUp(bytes, kSmallPage);
}

void* map(std::size_t bytes) noexcept
{
    if (bytes == 0 || bytes > std::size_t(-1) / 2)
        return nullptr;
    const std::size_t length = mappedBytes(bytes);
#if defined(__linux__)
    // A huge page more than needed, so that the block can start on a huge
    // page's boundary; what lies before and after it is given back at once.
    const std::size_t reserved = length + kHugePage;
    void* raw = mmap(nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        return nullptr;
    const std::uintptr_t from = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t start = roundUp(from, kHugePage);
    if (start > from)
        munmap(raw, start - from);
    if (const std::uintptr_t end = start + length; from + reserved > end)
        munmap(reinterpret_cast<void*>(end), from + reserved - end);
    // Only advice: where the system has no huge pages to give, the block is
    // paged as any other.
    madvise(reinterpret_cast<void*>(start), length, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(start);
#else
    void* p = std::aligned_alloc(kHugePage, roundUp(length, kHugePage));
    if (p)
        std::memset(p, 0, length);
    return p;
#endif
}

void unmap(void* block, std::size_t bytes) noexcept
{
    if (!block)
        return;
#if defined(__linux__)
    munmap(block, mappedBytes(bytes));
#else
    (void)bytes;
    std::free(block);
#endif
}

} // namespace hugeblocks
