// The Qt demo's order lines: a small table whose quantity, date and amount are typed into the
// control through its item delegate and shown through the same masks.
#pragma once

#include <QString>

class QWidget;

namespace mkvorn::demo {

/// A group box with the order lines table, in the separators of the locale `localeName`.
QWidget* makeOrderLines(const QString& localeName, QWidget* parent);

}  // namespace mkvorn::demo
