#include "Platform/Core/JsonAllocator.h"

#include <array>
#include <cstdint>

// Under AddressSanitizer every node comes from the heap and goes back to it, where the
// sanitizer watches each block; it cannot see a block that is kept and handed out again.
#if defined(__SANITIZE_ADDRESS__)
#define KORVANE_WATCHED_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KORVANE_WATCHED_HEAP 1
#endif
#endif

namespace {

// Blocks are kept by size in steps of 16 bytes up to 512; larger ones (long arrays and
// dictionaries) come from the heap each time. A thread keeps at most 32 KiB of each size.
constexpr std::size_t Step = 16;
constexpr std::size_t Sizes = 32;
constexpr std::size_t KeptBytesPerSize = 32 * 1024;

struct FreeBlock {
    FreeBlock* next;
};

// Set once the thread's kept blocks are let go: the main thread's static objects are
// destroyed after its thread-local ones, and may still free trees in their destructors.
thread_local bool keptBlocksGone = false;

struct KeptBlocks {
    std::array<FreeBlock*, Sizes> first{};
    std::array<std::uint32_t, Sizes> count{};

    ~KeptBlocks() {
        keptBlocksGone = true;
        for (FreeBlock* block : first) {
            while (block) {
                FreeBlock* next = block->next;
                ::operator delete(block);
                block = next;
            }
        }
    }
};

thread_local KeptBlocks kept;

// The size class of a request, or Sizes when it is not kept.
std::size_t sizeClass(std::size_t bytes) {
#ifdef KORVANE_WATCHED_HEAP
    (void)bytes;
    return Sizes;
#else
    if (bytes == 0 || keptBlocksGone)
        return Sizes;
    std::size_t index = (bytes - 1) / Step;
    return index < Sizes ? index : Sizes;
#endif
}

} // namespace

void* JsonMemory::allocate(std::size_t bytes) {
    std::size_t index = sizeClass(bytes);
    if (index == Sizes)
        return ::operator new(bytes);
    if (FreeBlock* block = kept.first[index]) {
        kept.first[index] = block->next;
        --kept.count[index];
        return block;
    }
    // Made at its class's full size, so that it can serve any request of the class.
    return ::operator new((index + 1) * Step);
}

void JsonMemory::release(void* block, std::size_t bytes) noexcept {
    std::size_t index = sizeClass(bytes);
    if (index == Sizes || kept.count[index] >= KeptBytesPerSize / ((index + 1) * Step)) {
        ::operator delete(block);
        return;
    }
    kept.first[index] = new (block) FreeBlock{kept.first[index]};
    ++kept.count[index];
}
