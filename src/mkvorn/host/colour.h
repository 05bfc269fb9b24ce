// The host's colour value: 0x00BBGGRR for a colour of its own, or a system colour with the high
// bit set and the system colour's index in the low byte.
#pragma once

#include <cstdint>

namespace mkvorn::host {

/// A 32-bit colour value of the host.
struct Colour {
  uint32_t Value = 0;

  /// True for a system colour (high bit set).
  constexpr bool isSystem() const { return (Value & 0x80000000U) != 0; }
  /// The index of a system colour.
  constexpr uint32_t systemIndex() const { return Value & 0x00FFFFFFU; }

  friend constexpr bool operator==(Colour, Colour) = default;
};

/// The system colour for the background of windows.
inline constexpr Colour kWindowBackground{0x80000005U};

}  // namespace mkvorn::host
