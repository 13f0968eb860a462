#pragma once

#include <cstddef>
#include <new>

// The allocator of decoded JSON trees. A decoded answer is hundreds of small nodes
// (strings, dictionaries and their entries, arrays) made together and freed together,
// the same sizes again on every answer. Each thread keeps the small blocks its trees
// let go of and hands them to its next tree, instead of passing every node through the
// general heap, whose free lists they would crowd (and whose merging of them the next
// large block pays for). Stateless: any instance frees what another made, on any thread.
namespace JsonMemory {
void* allocate(std::size_t bytes);
void release(void* block, std::size_t bytes) noexcept;
} // namespace JsonMemory

template <class T> struct JsonAllocator {
    using value_type = T;

    JsonAllocator() noexcept = default;
    template <class U> JsonAllocator(const JsonAllocator<U>&) noexcept {}

    T* allocate(std::size_t count) {
        static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "blocks have the heap's own alignment");
        if (count > static_cast<std::size_t>(-1) / sizeof(T))
            throw std::bad_array_new_length();
        return static_cast<T*>(JsonMemory::allocate(count * sizeof(T)));
    }
    void deallocate(T* block, std::size_t count) noexcept { JsonMemory::release(block, count * sizeof(T)); }

    template <class U> bool operator==(const JsonAllocator<U>&) const noexcept { return true; }
};
