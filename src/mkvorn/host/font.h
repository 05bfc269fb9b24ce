// The host's font object. A font is shared by reference: the control's Font property and both
// edit boxes hold the very same object.
#pragma once

#include <memory>
#include <string>

namespace mkvorn::host {

/// A font as hosts describe it; sizes are in points. The default description is the host's
/// default user-interface font: a plain sans-serif face, which a toolkit host shows in its
/// application font.
struct Font {
  std::u16string Name = u"Sans Serif";
  double Size = 8.25;
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool Strikethrough = false;

  friend bool operator==(const Font&, const Font&) = default;
};

/// A reference to a font object; identity is the object, not its description.
using FontRef = std::shared_ptr<Font>;

/// A new font object with the given description.
inline FontRef makeFont(Font description = {}) {
  return std::make_shared<Font>(std::move(description));
}

}  // namespace mkvorn::host
