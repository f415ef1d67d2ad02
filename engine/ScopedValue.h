#pragma once

// Sets a flag or a counter for the length of a scope and puts its previous
// value back when the scope ends, however it ends: a nested use, a handler
// that returns early or unwinds, leaves it as it found it.
template <class T>
class ScopedValue {
  public:
    ScopedValue(T& target, T value) : target_(target), saved_(target) { target_ = value; }
    ~ScopedValue() { target_ = saved_; }
    ScopedValue(const ScopedValue&) = delete;
    ScopedValue& operator=(const ScopedValue&) = delete;

  private:
    T& target_;
    T saved_;
};
