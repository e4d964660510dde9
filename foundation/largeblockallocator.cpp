// Large blocks in huge pages: aligned to a huge page and marked for the kernel to back with them.
#include "foundation/largeblockallocator.h"

#include <cstdlib>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

bool isLarge(std::size_t bytes) { return bytes >= kHugePage; }

}  // namespace

void* allocateLargeBlock(std::size_t bytes) {
    if (!isLarge(bytes)) return ::operator new(bytes);
    const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    if (rounded < bytes) throw std::bad_alloc();
    void* block = std::aligned_alloc(kHugePage, rounded);
    if (block == nullptr) throw std::bad_alloc();
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // Only advice: where huge pages are not offered the block is an ordinary one.
    ::madvise(block, rounded, MADV_HUGEPAGE);
#endif
    return block;
}

void freeLargeBlock(void* block, std::size_t bytes) {
    if (!isLarge(bytes)) {
        ::operator delete(block);
        return;
    }
    std::free(block);
}
