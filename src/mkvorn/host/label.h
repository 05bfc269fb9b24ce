// The label Label1 of the control's surface. It only holds the font that saving compares against.
#pragma once

#include "mkvorn/host/font.h"

namespace mkvorn::host {

/// The host's label.
class Label {
 public:
  virtual ~Label() = default;
  Label(const Label&) = delete;
  Label& operator=(const Label&) = delete;
  Label(Label&&) = delete;
  Label& operator=(Label&&) = delete;

  virtual FontRef font() const = 0;

 protected:
  Label() = default;
};

}  // namespace mkvorn::host
