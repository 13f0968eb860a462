#pragma once

#include <string_view>

// Exchanging two operations of a class at run time. Only the operations a class lists
// in its OperationTable (instance operations) or its class operation table can be
// exchanged; member functions are never replaced. An inherited operation is copied
// into the class first, so its base class keeps what it had.
namespace MethodSwizzlingCategory {

// swizzleMethod:withMethod: exchanges two instance operations of T: false, and nothing
// changes, when either is not in T's table, its own or inherited.
template <class T> bool swizzleMethod(std::string_view original, std::string_view replacement) {
    return T::operationTable().exchange(original, replacement);
}

// swizzleClassMethod:withClassMethod: the same for two class operations of T.
template <class T> bool swizzleClassMethod(std::string_view original, std::string_view replacement) {
    return T::classOperationTable().exchange(original, replacement);
}

} // namespace MethodSwizzlingCategory
