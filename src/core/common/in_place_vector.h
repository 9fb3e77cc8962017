#pragma once

#include <array>
#include <cstddef>
#include <iterator>
#include <span>
#include <utility>
#include <vector>

namespace zorvel {

// A list whose first N elements live in place, so that the usual short lists of a frequent call
// cost no allocation; a longer one moves them all to the heap and grows there.
template <typename T, std::size_t N>
class InPlaceVector {
  public:
    void push_back(T value) {
        if (size_ < N && spilled_.empty()) {
            inPlace_[size_++] = std::move(value);
            return;
        }
        if (spilled_.empty()) {
            spilled_.reserve(2 * N);
            spilled_.assign(std::make_move_iterator(inPlace_.begin()),
                            std::make_move_iterator(inPlace_.begin() + size_));
        }
        spilled_.push_back(std::move(value));
        ++size_;
    }

    std::size_t size() const { return size_; }
    const T* data() const { return spilled_.empty() ? inPlace_.data() : spilled_.data(); }
    const T& operator[](std::size_t i) const { return data()[i]; }
    std::span<const T> view() const { return {data(), size_}; }
    const T* begin() const { return data(); }
    const T* end() const { return data() + size_; }

  private:
    std::array<T, N> inPlace_{};
    std::vector<T> spilled_;
    std::size_t size_ = 0;
};

}  // namespace zorvel
