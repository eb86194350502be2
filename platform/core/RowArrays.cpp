#include "RowArrays.h"
#include "HugeBlocks.h"

#include <mutex>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(__GLIBC__) && defined(__linux__)
#include <cstdint>
#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace rowarrays {

namespace {

// From three quarters of a huge page on, a block is mapped for itself
// (hugeblocks): a month's list of some eighty thousand lines has several
// arrays of about 2 MB, each else faulted in five hundred pages at a time.
// Below it the usual allocation serves.
constexpr std::size_t kLeast = std::size_t(3) << 19;

bool huge(std::size_t bytes)
{
    return bytes >= kLeast;
}

// Blocks freed inside a Reuse, by size; a search builds its arrays on one
// thread, but a block may be freed on another.
constexpr std::size_t kKeptLeast = std::size_t(256) << 10;
// A search keeps no more than this for its next arrays.
constexpr std::size_t kKeptMost = std::size_t(256) << 20;

struct Kept {
    void* block;
    std::size_t bytes;
};

struct Keeping {
    std::mutex mutex;
    int depth = 0; // Reuse objects alive
    std::vector<Kept> blocks;
    std::size_t bytes = 0;
    std::size_t reused = 0; // handed out again, ever
};

Keeping& keeping()
{
    static Keeping k;
    return k;
}

// Blocks kept are asked for again by their size as the arrays ask for it:
// rounded up, so a list a few lines longer still finds its block.
std::size_t keptSize(std::size_t bytes)
{
    constexpr std::size_t step = std::size_t(64) << 10;
    return bytes >= kKeptLeast ? (bytes + step - 1) / step * step : bytes;
}

void freeBlock(void* p, std::size_t bytes) noexcept;

// A kept block of that size; none found, the kept ones are freed: the new
// arrays are not the old ones', and the search should not hold both.
void* take(std::size_t bytes)
{
    std::vector<Kept> unlike;
    {
        Keeping& k = keeping();
        const std::lock_guard<std::mutex> lock(k.mutex);
        for (auto it = k.blocks.begin(); it != k.blocks.end(); ++it) {
            if (it->bytes == bytes) {
                void* block = it->block;
                k.bytes -= bytes;
                k.reused += bytes;
                k.blocks.erase(it);
                return block;
            }
        }
        unlike.swap(k.blocks);
        k.bytes = 0;
    }
    for (const Kept& b : unlike)
        freeBlock(b.block, b.bytes);
    return nullptr;
}

bool keep(void* block, std::size_t bytes)
{
    Keeping& k = keeping();
    const std::lock_guard<std::mutex> lock(k.mutex);
    if (k.depth == 0 || k.bytes + bytes > kKeptMost)
        return false;
    k.blocks.push_back({block, bytes});
    k.bytes += bytes;
    return true;
}

void freeBlock(void* p, std::size_t bytes) noexcept
{
    if (huge(bytes)) {
        hugeblocks::unmap(p, bytes);
        return;
    }
    ::operator delete(p);
}

} // namespace

void* allocate(std::size_t bytes)
{
    bytes = keptSize(bytes);
    if (bytes >= kKeptLeast) {
        if (void* block = take(bytes))
            return block;
    }
    if (huge(bytes)) {
        void* p = hugeblocks::map(bytes);
        if (!p)
            throw std::bad_alloc();
        return p;
    }
    return ::operator new(bytes);
}

void release(void* p, std::size_t bytes) noexcept
{
    if (!p)
        return;
    bytes = keptSize(bytes);
    try {
        if (bytes >= kKeptLeast && keep(p, bytes))
            return;
    } catch (...) {
        // No room to note it: freed at once.
    }
    freeBlock(p, bytes);
}

namespace {

// The heap grown ahead of a search by the room its arrays mostly take, the
// room advised into huge pages and left untouched: what the search then
// takes of it is mapped 2 MiB at a time, not a small page at a time, and
// what it does not take costs nothing and goes back at its end.
void adviseHeapAhead() noexcept
{
#if defined(__GLIBC__) && defined(__linux__)
    constexpr std::size_t kAhead = std::size_t(24) << 20; // below keepSearchBlocksInHeap's bound
    constexpr std::uintptr_t kHuge = std::uintptr_t(2) << 20;
    void* p = std::malloc(kAhead);
    if (!p)
        return;
    const auto from = (reinterpret_cast<std::uintptr_t>(p) + kHuge - 1) & ~(kHuge - 1);
    std::free(p);
    const auto end = reinterpret_cast<std::uintptr_t>(sbrk(0)) & ~(kHuge - 1);
    // A block taken from the heap's top ends within a huge page of the
    // heap's end; one found lower down is memory used before, mapped already.
    if (from < end && end - from <= kAhead)
        madvise(reinterpret_cast<void*>(from), end - from, MADV_HUGEPAGE);
#endif
}

} // namespace

Reuse::Reuse() noexcept
{
    Keeping& k = keeping();
    const std::lock_guard<std::mutex> lock(k.mutex);
    if (k.depth++ == 0)
        adviseHeapAhead();
}

Reuse::~Reuse()
{
    std::vector<Kept> left;
    {
        Keeping& k = keeping();
        const std::lock_guard<std::mutex> lock(k.mutex);
        if (--k.depth > 0)
            return;
        left.swap(k.blocks);
        k.bytes = 0;
    }
    for (const Kept& b : left)
        freeBlock(b.block, b.bytes);
    returnFreedPages();
}

std::size_t keptBytes() noexcept
{
    Keeping& k = keeping();
    const std::lock_guard<std::mutex> lock(k.mutex);
    return k.bytes;
}

std::size_t reusedBytes() noexcept
{
    Keeping& k = keeping();
    const std::lock_guard<std::mutex> lock(k.mutex);
    return k.reused;
}

void keepSearchBlocksInHeap() noexcept
{
#if defined(__GLIBC__)
    // The most the library itself would come to for a freed block, and the
    // top of the heap it then keeps, twice that.
    constexpr int kFromHeapBelow = 32 << 20;
    mallopt(M_MMAP_THRESHOLD, kFromHeapBelow);
    mallopt(M_TRIM_THRESHOLD, 2 * kFromHeapBelow);
#endif
}

void returnFreedPages() noexcept
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace rowarrays
