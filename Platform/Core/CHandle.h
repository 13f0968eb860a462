#pragma once

#include <memory>

// CHandle<T, Free> owns a pointer made by a C library and hands it to that library's
// free function when it goes out of scope, once, and only when it is not null. Each
// library family names its handle types in one header of its own (OpenSSLHandle.h,
// CairoHandle.h, PlistHandle.h), so no code frees such an object by hand.
template <auto Free> struct CFree {
    template <class T> void operator()(T* pointer) const { Free(pointer); }
};

template <class T, auto Free> using CHandle = std::unique_ptr<T, CFree<Free>>;
