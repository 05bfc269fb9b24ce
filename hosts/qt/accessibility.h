// The control's boxes as assistive technology sees them: each box is an editable text that
// carries the name and description of the widget it belongs to, gives the data entered as its
// value, and a password box gives out only the characters it shows. Events that the control
// tells assistive technology go through one function, which a listener can hear on every
// platform.
#pragma once

#include <QAccessible>

namespace mkvorn::qt {

/// Makes Qt's accessibility use the boxes' own interface. Installed once per process; later
/// calls do nothing.
void installBoxAccessibility();

/// Hears an event that the control tells assistive technology.
using AccessibleEventListener = void (*)(QAccessibleEvent* event);

/// Tells assistive technology `event`, an event of the control's own (not one of Qt's widgets):
/// Qt hands it to the platform's bridge, and to an update handler installed with
/// QAccessible::installUpdateHandler, only while a screen reader listens (QAccessible::isActive),
/// which never happens on a platform without a bridge, such as the offscreen one. The listener
/// installed here hears every such event on every platform.
void tellAssistiveTechnology(QAccessibleEvent& event);

/// Installs `listener` (nullptr for none) and returns the one installed before.
AccessibleEventListener installAccessibleEventListener(AccessibleEventListener listener);

}  // namespace mkvorn::qt
