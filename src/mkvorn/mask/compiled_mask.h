// A compiled mask as a value: what a mask means under a pair of separators, worked out once by a
// pure function. Mask compilation applies it to the control's state and boxes; nothing here
// touches a host.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace mkvorn::mask {

/// The locale's decimal and thousands separators as found at start-up. A separator is normally
/// one character; one of any other length matches no character at all.
class Separators {
 public:
  Separators() = default;
  Separators(std::u16string_view decimal, std::u16string_view thousands)
      : m_decimal(decimal), m_thousands(thousands) {}

  const std::u16string& decimal() const { return m_decimal; }
  const std::u16string& thousands() const { return m_thousands; }
  bool isDecimal(char16_t ch) const { return m_decimal.size() == 1 && ch == m_decimal[0]; }
  bool isThousands(char16_t ch) const { return m_thousands.size() == 1 && ch == m_thousands[0]; }
  bool isSeparator(char16_t ch) const { return isDecimal(ch) || isThousands(ch); }

 private:
  std::u16string m_decimal;
  std::u16string m_thousands;
};

/// What one mask means. Positions are those of the mapped mask.
struct CompiledMask {
  /// The mask as assigned.
  std::u16string Mask;
  /// "Z" as "#", "9" as "0", "," as the decimal and "." as the thousands separator.
  std::u16string MappedMask;
  /// True when the mask selects numeric entry (only digit positions and separators).
  bool NumericMode = false;
  /// The maximum length of both boxes: the mapped mask's length, 255 for an empty mask.
  int16_t MaxLen = 0;

  // Numeric masks only.
  /// The mapped mask written backwards.
  std::u16string ReversedMask;
  /// Digit positions after the decimal separator.
  int16_t DecimalPlaces = 0;
  /// What the mask shows for the value zero ("0,00" for #.##0,00); "" when it has no "0".
  std::u16string ZeroDisplay;
  /// The largest value the mask shows, as a text of the locale ("999.999,99").
  std::u16string Capacity;

  // Character masks only.
  /// "_" at every input position and the literal elsewhere; "" for plain entry.
  std::u16string DisplayTemplate;

  /// The display the box shows right after compilation: the zero display of a numeric mask, the
  /// display template of a character mask.
  const std::u16string& emptyDisplay() const { return NumericMode ? ZeroDisplay : DisplayTemplate; }
};

/// Compiles `mask` under `separators`. Error 6 for a mask longer than 32,767 characters.
CompiledMask compileMask(std::u16string_view mask, const Separators& separators);

}  // namespace mkvorn::mask
