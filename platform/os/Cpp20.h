// Two pieces of C++20 that emscripten's C++ library (libc++ 13) lacks, under names of our
// own: the standard library's where it has them, the same behaviour where it has not.
#pragma once

#include <bit>
#include <cstddef>
#include <memory>
#include <type_traits>

namespace platform {

// std::bit_cast: the bits of From as a To of the same size.
template <typename To, typename From>
requires(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> &&
         std::is_trivially_copyable_v<From>) constexpr To BitCast(const From& Value) noexcept {
#if defined(__cpp_lib_bit_cast)
    return std::bit_cast<To>(Value);
#else
    return __builtin_bit_cast(To, Value);
#endif
}

// std::make_unique_for_overwrite of an array: Size elements, default-initialised (bytes
// are left as they come, not zeroed).
template <typename T>
requires std::is_unbounded_array_v<T> std::unique_ptr<T> MakeUniqueForOverwrite(std::size_t Size) {
#if defined(__cpp_lib_smart_ptr_for_overwrite)
    return std::make_unique_for_overwrite<T>(Size);
#else
    return std::unique_ptr<T>(new std::remove_extent_t<T>[Size]);
#endif
}

} // namespace platform
