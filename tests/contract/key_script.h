// The key scripts of the tests that type into boxes: every character is typed, except these
// private-use characters, which press a key without a character (kShift holds Shift for the key
// after it). Ctrl+A, Ctrl+C, Ctrl+V, Ctrl+X, Ctrl+Y and Ctrl+Z are written as their codes 1, 3,
// 22, 24, 25 and 26, Backspace as "\b", Enter as "\r".
#pragma once

namespace mkvorn::contract {

inline constexpr char16_t kDel = u'\uE000';
inline constexpr char16_t kLeft = u'\uE001';
inline constexpr char16_t kRight = u'\uE002';
inline constexpr char16_t kHome = u'\uE003';
inline constexpr char16_t kEnd = u'\uE004';
inline constexpr char16_t kShift = u'\uE005';

}  // namespace mkvorn::contract
