// The one error type of the control and its hosts. An error ends the operation in progress and
// reaches the caller; the steps done before it stay done.
#pragma once

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>

namespace mkvorn {

/// Error numbers raised by the control and its hosts; describeError gives their texts.
inline constexpr int32_t kErrInvalidCall = 5;
inline constexpr int32_t kErrOverflow = 6;
inline constexpr int32_t kErrTypeMismatch = 13;
inline constexpr int32_t kErrInvalidPropertyValue = 380;

/// The source that the control's own errors carry.
inline constexpr std::string_view kControlSource = "mkVorn";
/// The source that default initialisation gives the errors it passes on.
inline constexpr std::string_view kInitPropertiesSource = "MaskVorn";

/// The standard description of an error number ("Invalid procedure call or argument" for 5,
/// "Overflow" for 6, "Type mismatch" for 13,
/// "Invalid property value" for 380); an empty view for a number without one.
std::string_view describeError(int32_t number) noexcept;

/// An error with a number, a description and a source, as hosts and containers report them.
class Error : public std::runtime_error {
 public:
  Error(int32_t number, std::string description, std::string source = std::string(kControlSource));

  /// An error with the standard description of `number`.
  static Error fromNumber(int32_t number, std::string source = std::string(kControlSource));

  int32_t number() const noexcept { return m_number; }
  const std::string& description() const noexcept { return m_description; }
  const std::string& source() const noexcept { return m_source; }
  /// The error in one line as people read it, what went wrong first: "Overflow (error 6, mkVorn)".
  std::string summary() const;

 private:
  int32_t m_number;
  std::string m_description;
  std::string m_source;
};

/// Throws the standard error of `number` with the control's source.
[[noreturn]] void raiseError(int32_t number);

/// `value` as a signed 16-bit number; error 6 "Overflow" when it leaves -32768 to 32767.
inline int16_t toInt16Checked(int64_t value) {
  if (value < std::numeric_limits<int16_t>::min() || value > std::numeric_limits<int16_t>::max()) {
    raiseError(kErrOverflow);
  }
  return static_cast<int16_t>(value);
}

/// `value` as a signed 32-bit number; error 6 "Overflow" when it does not fit.
inline int32_t toInt32Checked(int64_t value) {
  if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) {
    raiseError(kErrOverflow);
  }
  return static_cast<int32_t>(value);
}

}  // namespace mkvorn
