/*
 * Turns error numbers into Error objects: describeError supplies the standard text, fromNumber
 * attaches it, and raiseError throws the result.
 */
#include "mkvorn/host/error.h"

#include <utility>

namespace mkvorn {

std::string_view describeError(int32_t number) noexcept {
  switch (number) {
    case kErrInvalidCall:
      return "Invalid procedure call or argument";
    case kErrOverflow:
      return "Overflow";
    case kErrTypeMismatch:
      return "Type mismatch";
    case kErrInvalidPropertyValue:
      return "Invalid property value";
    default:
      // Unknown numbers give an empty description rather than an error of their own.
      return {};
  }
}

// The base class is built first, so it copies description before the member moves it.
Error::Error(int32_t number, std::string description, std::string source)
    : std::runtime_error(description),
      m_number(number),
      m_description(std::move(description)),
      m_source(std::move(source)) {}

std::string Error::summary() const {
  return m_description + " (error " + std::to_string(m_number) + ", " + m_source + ")";
}

Error Error::fromNumber(int32_t number, std::string source) {
  return {number, std::string(describeError(number)), std::move(source)};
}

void raiseError(int32_t number) {
  throw Error::fromNumber(number);
}

}  // namespace mkvorn
