#include "RowArrays.h"

#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#endif
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace rowarrays {

namespace {

#if defined(__linux__)
constexpr std::size_t kHugePage = std::size_t(2) << 20;
// Below this a block is left to the usual allocation: the rounding up to
// whole huge pages would waste more than it saves.
constexpr std::size_t kLeast = 4 * kHugePage;

bool huge(std::size_t bytes)
{
    return bytes >= kLeast;
}
#endif

} // namespace

void* allocate(std::size_t bytes)
{
#if defined(__linux__)
    if (huge(bytes)) {
        const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
        void* p = std::aligned_alloc(kHugePage, rounded);
        if (!p)
            throw std::bad_alloc();
        // Only advice: where the system has no huge pages to give, the
        // block is paged as any other.
        madvise(p, rounded, MADV_HUGEPAGE);
        return p;
    }
#endif
    return ::operator new(bytes);
}

void release(void* p, std::size_t bytes) noexcept
{
    if (!p)
        return;
#if defined(__linux__)
    if (huge(bytes)) {
        std::free(p);
        return;
    }
#endif
    ::operator delete(p);
}

void returnFreedPages() noexcept
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace rowarrays
