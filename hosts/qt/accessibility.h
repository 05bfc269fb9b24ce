// The control's boxes as assistive technology sees them: each box is an editable text that
// carries the name and description of the widget it belongs to, and a password box gives out
// only the characters it shows.
#pragma once

namespace mkvorn::qt {

/// Makes Qt's accessibility use the boxes' own interface. Installed once per process; later
/// calls do nothing.
void installBoxAccessibility();

}  // namespace mkvorn::qt
