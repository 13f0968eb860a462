#pragma once

#include <memory>
#include <vector>

// Copies of model objects. Model and request classes copy as values: their data
// properties are Values and scalars, and a Value copies its whole contents, so the
// copy constructor is already deep. These helpers give a shared object or a list of
// shared objects a new life of their own; a class that holds other model objects
// behind pointers copies them in its own copy constructor.
namespace PaxCopy {

// A new object with the same data, or nothing for nothing.
template <class T> std::shared_ptr<T> copy(const std::shared_ptr<T>& object) {
    return object ? std::make_shared<T>(*object) : nullptr;
}

// A new list holding a copy of each element, in order.
template <class T> std::vector<std::shared_ptr<T>> copy(const std::vector<std::shared_ptr<T>>& objects) {
    std::vector<std::shared_ptr<T>> copies;
    copies.reserve(objects.size());
    for (const auto& object : objects)
        copies.push_back(copy(object));
    return copies;
}

// The mutable copy. A copy's containers are already its own and can be changed
// freely, so it is the same deep copy; the zone of older code plays no part.
template <class T> std::shared_ptr<T> mutableCopyZone(const std::shared_ptr<T>& object) {
    return copy(object);
}
template <class T> std::shared_ptr<T> mutableCopyWithZone(const std::shared_ptr<T>& object) {
    return mutableCopyZone(object);
}
template <class T>
std::vector<std::shared_ptr<T>> mutableCopyZone(const std::vector<std::shared_ptr<T>>& objects) {
    return copy(objects);
}
template <class T>
std::vector<std::shared_ptr<T>> mutableCopyWithZone(const std::vector<std::shared_ptr<T>>& objects) {
    return mutableCopyZone(objects);
}

} // namespace PaxCopy
