#pragma once

#include "Platform/Core/CHandle.h"

#include <plist/plist.h>

#include <cstdlib>

// The owning handles of what the property-list library makes: a node tree (plist_t is
// an untyped pointer), the bytes of a written binary list, and the C strings and dict
// iterators it hands out, which the caller frees with the C allocator's free.
namespace Plist {

inline void freeNode(void* node) {
    plist_free(static_cast<plist_t>(node));
}
inline void freeBinary(char* bytes) {
    plist_to_bin_free(bytes);
}
inline void freeMemory(void* memory) {
    std::free(memory);
}

using Node = CHandle<void, freeNode>;
using Binary = CHandle<char, freeBinary>;
using String = CHandle<char, freeMemory>;
using Iterator = CHandle<void, freeMemory>;

} // namespace Plist
