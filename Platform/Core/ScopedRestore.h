#pragma once

#include <utility>

// ScopedRestore sets a variable for the length of a scope and puts the old value back
// when the scope ends, also when it ends by an exception: process-wide flags (no
// animations, inside a layout, forcing a resign) must never stay set because a block
// run inside them threw.
template <class T> class ScopedRestore {
  public:
    ScopedRestore(T& variable, T value) : m_variable(variable), m_saved(std::exchange(variable, std::move(value))) {}
    ~ScopedRestore() { m_variable = std::move(m_saved); }
    ScopedRestore(const ScopedRestore&) = delete;
    ScopedRestore& operator=(const ScopedRestore&) = delete;

  private:
    T& m_variable;
    T m_saved;
};
