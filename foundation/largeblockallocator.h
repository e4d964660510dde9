// LargeBlockAllocator: the allocator of large arrays (the met-data base's, a run's results), which asks for a block
// of megabytes in huge pages where the system offers them.
#pragma once

#include <cstddef>
#include <vector>

// Filling a fresh block of tens of megabytes page by page costs thousands of page faults; in huge
// pages it costs a few. Smaller blocks are ordinary allocations.
void* allocateLargeBlock(std::size_t bytes);
void freeLargeBlock(void* block, std::size_t bytes);

template <class T>
struct LargeBlockAllocator {
    using value_type = T;

    LargeBlockAllocator() = default;
    template <class U>
    LargeBlockAllocator(const LargeBlockAllocator<U>&) {}

    T* allocate(std::size_t n) { return static_cast<T*>(allocateLargeBlock(n * sizeof(T))); }
    void deallocate(T* block, std::size_t n) { freeLargeBlock(block, n * sizeof(T)); }

    friend bool operator==(const LargeBlockAllocator&, const LargeBlockAllocator&) { return true; }
};

// A vector whose storage, once it is megabytes long, lies in huge pages.
template <class T>
using LargeVector = std::vector<T, LargeBlockAllocator<T>>;
