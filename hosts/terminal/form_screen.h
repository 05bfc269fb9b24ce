// The form on a character terminal: each control's box drawn as a field beside its caption, the
// terminal's keys, pastes and mouse clicks turned into the user's actions on the form, and the
// terminal put back as it was however the run ends.
#pragma once

#include "mkvorn/hosts/terminal/form_session.h"

namespace mkvorn::terminal {

/// True when standard input and standard output are both a terminal.
bool haveTerminal();

/// Shows `session` on the terminal of standard input and output and lets the user edit it:
/// Tab, Shift+Tab, Up, Down, Enter and the mouse move between fields; the editing keys,
/// Shift+arrows, Ctrl+C, Ctrl+X, Ctrl+V and the terminal's bracketed paste go to the focused
/// field; F2 saves; Esc quits, asking first when there are unsaved changes. A form taller or
/// wider than the terminal scrolls to keep the focused field in view. Returns 0 when the
/// user quit, or the number of the signal (SIGINT, SIGTERM, SIGHUP, SIGQUIT) that ended the run.
/// The terminal is restored before this returns or throws. std::runtime_error when the terminal
/// cannot be set up (an unknown TERM).
int runFormScreen(FormSession& session);

}  // namespace mkvorn::terminal
