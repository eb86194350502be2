#pragma once

// The per-row arrays of a long list (a grid's rows, a report's rows) run to
// tens of megabytes. Such a block is asked of the system in huge pages where
// it offers them on request: a list of a million rows then touches a few
// dozen pages instead of faulting in some twenty thousand, one at a time.

#include <cstddef>
#include <new>

namespace rowarrays {

void* allocate(std::size_t bytes);
void release(void* p, std::size_t bytes) noexcept;
// Hands the heap's free pages back to the system. The allocator keeps what a
// long list freed (the last result, a statement's rows read and copied) for
// later use, in pieces the next list of the same size cannot reuse whole, so
// each search of a long list would otherwise leave the process larger.
void returnFreedPages() noexcept;
// The heap set to serve the blocks of a search under some 32 MiB from
// memory it keeps, as the C library sets itself only when the first such
// block is freed: before that a session's first long list has each of its
// larger arrays mapped afresh and faulted in a page at a time, and takes
// some twenty milliseconds longer than the next. Searches still hand the
// freed pages back (returnFreedPages).
void keepSearchBlocksInHeap() noexcept;

// A search of a long list, from letting go of its last result to its new
// one shown. Meanwhile a block of rows freed (a quarter megabyte and more)
// stays mapped for the next block asked of its size, as the new result
// mostly is the old one's: memory taken afresh is mapped a page at a time
// on first use, which a virtual machine pays tens of microseconds a page
// for. At its start the heap's room for the search's own arrays is advised
// into huge pages (a session's first search has no last result to take
// memory from). At its end what was not taken again is freed and the heap's
// free pages go back to the system (returnFreedPages).
class Reuse {
public:
    Reuse() noexcept;
    ~Reuse();
    Reuse(const Reuse&) = delete;
    Reuse& operator=(const Reuse&) = delete;
};
// The bytes of the blocks kept for reuse now (none outside a Reuse).
std::size_t keptBytes() noexcept;
// The bytes of all the blocks handed out again since the start: what the
// searches did not take afresh.
std::size_t reusedBytes() noexcept;

} // namespace rowarrays

template <class T>
struct RowsAllocator {
    using value_type = T;

    RowsAllocator() noexcept = default;
    template <class U>
    RowsAllocator(const RowsAllocator<U>&) noexcept
    {
    }

    T* allocate(std::size_t n)
    {
        static_assert(alignof(T) <= alignof(std::max_align_t));
        if (n > std::size_t(-1) / sizeof(T))
            throw std::bad_array_new_length();
        return static_cast<T*>(rowarrays::allocate(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { rowarrays::release(p, n * sizeof(T)); }

    template <class U>
    bool operator==(const RowsAllocator<U>&) const noexcept
    {
        return true;
    }
};
