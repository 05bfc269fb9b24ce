#!/usr/bin/env bash
# `mkvorn form` in a real terminal: a private tmux server runs it in a 100x30 window on a copy of
# the example order form, keys go in with send-keys, and the checks read the screen with
# capture-pane, as a person would see it. Screen contents are polled with a timeout.
#
# Usage: form_screen_test.sh SCENARIO MKVORN_TOOL ORDER_FORM [LOCALE OPTIONS...]
# Exit status 0 when the scenario passes, 1 when it fails, 77 when tmux is not installed.
set -u

scenario=$1
tool=$2
example_form=$3
shift 3
locale_options=("$@")

if ! command -v tmux >/dev/null 2>&1; then
  echo "tmux is not installed; skipping"
  exit 77
fi

work=$(mktemp -d)
# A private server whose socket goes with the work directory.
socket="$work/mkvorn-test-$$"
form="$work/order.json"
cp "$example_form" "$form"

# The server's own settings only: no user configuration, and a TERM whose description exists.
term=tmux-256color
infocmp "$term" >/dev/null 2>&1 || term=screen
echo "set-option -g default-terminal $term" >"$work/tmux.conf"
tmux_() { tmux -S "$socket" -f "$work/tmux.conf" "$@"; }

cleanup() {
  tmux_ kill-server >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT

# Ends the server and the tool in it. The next start gets a server of its own on another socket,
# so that it never meets the old one still shutting down.
new_server() {
  tmux_ kill-server >/dev/null 2>&1
  socket="$socket.next"
}

screen() { tmux_ capture-pane -p -t form; }
# The screen with lines that the terminal wrapped joined again.
joined_screen() { tmux_ capture-pane -p -J -t form; }

fail() {
  echo "FAIL ($scenario): $*"
  echo "---- screen ----"
  screen
  echo "----------------"
  exit 1
}

# Waits until the screen shows the fixed string $1 (on one line).
wait_for() {
  local deadline=$((SECONDS + 10))
  until joined_screen | grep -qF -- "$1"; do
    ((SECONDS < deadline)) || fail "the screen never showed: $1"
    sleep 0.05
  done
}

# Waits until line $1 (1-based) of the screen is exactly $2.
wait_for_line() {
  local deadline=$((SECONDS + 10))
  until [[ "$(screen | sed -n "${1}p")" == "$2" ]]; do
    ((SECONDS < deadline)) || fail "line $1 never became: '$2' (is: '$(screen | sed -n "${1}p")')"
    sleep 0.05
  done
}

keys() { tmux_ send-keys -t form "$@"; }

# Starts a shell in the terminal that notes the terminal's settings, runs the tool with the given
# arguments, then shows its exit status and notes the settings again.
start() {
  {
    echo "stty -g > '$work/stty.before'"
    # The tool takes over the process of a shell that notes its process id first.
    # shellcheck disable=SC2016
    printf '%q ' bash -c 'echo $$ >"$0"; exec "$@"' "$work/tool.pid" "$tool" "$@"
    echo
    echo "echo \"exit status \$?\""
    echo "stty -g > '$work/stty.after'"
    echo "exec sleep 600"
  } >"$work/run.sh"
  tmux_ new-session -d -s form -x 100 -y 30 -e LANG=C.UTF-8 "bash '$work/run.sh'"
}

start_form() {
  start form "${locale_options[@]}" "$form"
  wait_for "Order date"
}

# The tool has ended, with exit status $1, and the terminal's settings are what they were.
expect_exit() {
  wait_for "exit status $1"
  local deadline=$((SECONDS + 10))
  until [[ -s "$work/stty.after" ]]; do
    ((SECONDS < deadline)) || fail "the shell did not go on after the tool"
    sleep 0.05
  done
  cmp -s "$work/stty.before" "$work/stty.after" || fail "terminal settings changed"
  # Back on the shell's own screen: nothing of the form is left on it.
  screen | grep -qF "Order date" && fail "the form is still on the screen"
  return 0
}

# Bracketed paste is off again once the tool has ended: a paste reaches the shell's terminal as
# plain text, without the brackets that the line discipline would echo as ^[[200~.
expect_paste_mode_off() {
  tmux_ set-buffer -b after "pasted-after-exit"
  tmux_ paste-buffer -p -b after -t form
  wait_for "pasted-after-exit"
  joined_screen | grep -qF "200~" && fail "bracketed paste is still on after the tool ended"
  return 0
}

# The line of field $1 (rows 3, 5, 7, 9, 11 of the screen).
field_line() { echo $((3 + 2 * $1)); }
status_line=29

case "$scenario" in
  typing)
    start_form
    wait_for_line "$status_line" 'OrderDate: Text "05/03/2024"  GetText "05032024"'
    # A date typed into its field over the one it held.
    keys Home 1 2 0 6 2 0 2 5
    wait_for_line "$(field_line 0)" '  Order date       [12/06/2025  ]'
    wait_for_line "$status_line" 'OrderDate: Text "12/06/2025"  GetText "12062025"'
    # The placeholders of an empty telephone number, and a first digit.
    keys Tab
    wait_for_line "$status_line" 'Phone: Text "(___) ___-____"  GetText "          "'
    keys Home 5
    wait_for_line "$(field_line 1)" '  Telephone        [(5__) ___-____ ]'
    # An amount, emptied, grows from the right while the thousands separator comes in.
    keys Tab Tab Home S-End DC
    wait_for_line "$(field_line 3)" '  Amount           [       0,00 ]'
    keys 1
    wait_for_line "$(field_line 3)" '  Amount           [       1,00 ]'
    keys 2
    wait_for_line "$(field_line 3)" '  Amount           [      12,00 ]'
    keys 3
    wait_for_line "$(field_line 3)" '  Amount           [     123,00 ]'
    keys 4
    wait_for_line "$(field_line 3)" '  Amount           [   1.234,00 ]'
    wait_for_line "$status_line" 'Amount: Text "1.234,00"  GetText "123400"'
    wait_for "Events: KeyDown(52,0) KeyPress(52) Change"
    # Backspace takes the separator with it.
    keys BSpace
    wait_for_line "$(field_line 3)" '  Amount           [     123,00 ]'
    wait_for_line "$status_line" 'Amount: Text "123,00"  GetText "12300"'
    wait_for "[modified]"
    # F2 saves; the file then holds what the fields show.
    keys F2
    wait_for "Saved to $form"
    screen | grep -qF "[modified]" && fail "still marked modified after saving"
    grep -qF '"Text": "12/06/2025"' "$form" || fail "the saved file lacks the date"
    grep -qF '"Text": "(5__) ___-____"' "$form" || fail "the saved file lacks the telephone"
    grep -qF '"Text": "123,00"' "$form" || fail "the saved file lacks the amount"
    keys Escape
    expect_exit 0
    ;;

  unsaved)
    start_form
    # Tab selects the whole number; Home puts the caret before its first digit.
    keys Tab Tab Home 7
    wait_for_line "$(field_line 2)" '  Document number  [723.456.789-09 ]'
    keys Escape
    wait_for "There are unsaved changes. Quit without saving? (y/n)"
    keys n
    wait_for "Not quitting."
    keys 8
    wait_for_line "$(field_line 2)" '  Document number  [783.456.789-09 ]'
    keys Escape
    wait_for "Quit without saving? (y/n)"
    keys y
    expect_exit 0
    cmp -s "$example_form" "$form" || fail "the form file changed without a save"
    ;;

  clipboard)
    start_form
    # While the form runs it leaves no core dump, which would hold the password typed below.
    grep -qE '^Max core file size +0 ' "/proc/$(cat "$work/tool.pid")/limits" ||
      fail "core dumps are not off while the form runs"
    # Select "456" of the document number in reverse video and copy it.
    keys BTab BTab BTab Home Right Right Right Right S-Right S-Right S-Right
    wait_for_line "$status_line" 'Document: Text "123.456.789-09"  GetText "12345678909"'
    tmux_ capture-pane -p -e -t form | sed -n "$(field_line 2)p" | grep -qF $'\e[7m456' ||
      fail "the selection is not shown in reverse video"
    keys C-c
    # Paste it into the password field: stars, and no text in the status line.
    keys Tab Tab C-v
    wait_for_line "$(field_line 4)" '  Password         [***         ]'
    wait_for_line "$status_line" 'Password: Text (hidden)  GetText (hidden)'
    wait_for "Events: KeyDown(•) KeyPress(•) Change KeyUp(•)"
    # The terminal's own paste arrives whole, as a paste.
    tmux_ set-buffer -b form "xyz"
    tmux_ paste-buffer -p -b form -t form
    wait_for_line "$(field_line 4)" '  Password         [******      ]'
    keys F2
    wait_for "Saved to $form (password fields are not saved)."
    # The password stays in the field but never reaches the file.
    wait_for_line "$(field_line 4)" '  Password         [******      ]'
    grep -qF '456xyz' "$form" && fail "the saved file holds the password"
    grep -qF '"Text": ""' "$form" || fail "the saved file lacks the empty password"
    keys Escape
    expect_exit 0
    ;;

  unclosedpaste)
    start_form
    wait_for_line "$status_line" 'OrderDate: Text "05/03/2024"  GetText "05032024"'
    # A paste whose end never comes: the form says that it is pasting, and after a short pause
    # takes the paste as ended, so that Esc is a key again and not pasted text.
    keys C-a
    keys -l $'\e[200~12'
    wait_for "Pasting"
    wait_for "The paste did not say where it ends"
    wait_for_line "$status_line" 'OrderDate: Text "12/__/____"  GetText "12      "'
    keys Escape
    wait_for "Quit without saving? (y/n)"
    keys y
    expect_exit 0
    ;;

  mouse)
    start_form
    # A click (an xterm mouse report: button 1 down and up) on the telephone field's
    # seventh cell focuses it; the caret goes no further than the first blank input position.
    column=$((20 + 6))
    row=$(($(field_line 1) - 1))
    down=$(printf '1b 5b 4d 20 %x %x' $((column + 33)) $((row + 33)))
    up=$(printf '1b 5b 4d 23 %x %x' $((column + 33)) $((row + 33)))
    # shellcheck disable=SC2086
    keys -H $down $up
    wait_for_line "$status_line" 'Phone: Text "(___) ___-____"  GetText "          "'
    wait_for "Click"
    keys 9
    wait_for_line "$(field_line 1)" '  Telephone        [(9__) ___-____ ]'
    keys Escape
    wait_for "Quit without saving? (y/n)"
    keys y
    expect_exit 0
    ;;

  states)
    # A disabled telephone and a locked document number, each marked beside its field.
    sed -i -e '/"name": "Phone"/,/"Enabled"/ s/"Enabled": true/"Enabled": false/' \
      -e '/"name": "Document"/,/"Locked"/ s/"Locked": false/"Locked": true/' "$form"
    start_form
    wait_for_line "$(field_line 1)" '  Telephone        [(___) ___-____ ] (disabled)'
    wait_for_line "$(field_line 2)" '  Document number  [123.456.789-09 ] (locked)'
    tmux_ capture-pane -p -e -t form | sed -n "$(field_line 1)p" | grep -qF $'\e[2m' ||
      fail "the disabled field is not dimmed"
    # Tab passes over the disabled field.
    keys Tab
    wait_for_line "$status_line" 'Document: Text "123.456.789-09"  GetText "12345678909"'
    keys Escape
    expect_exit 0
    ;;

  resize)
    start_form
    tmux_ resize-window -t form -x 30 -y 7
    wait_for_line 1 "The terminal is too small for"
    wait_for_line 2 "this form. It needs 10 columns"
    wait_for_line 3 "and 8 rows; this one has 30 by"
    tmux_ resize-window -t form -x 100 -y 30
    wait_for_line "$(field_line 3)" '  Amount           [   1.250,00 ]'
    keys Escape
    expect_exit 0
    ;;

  scroll)
    # A form taller than the terminal shows the fields that fit and follows the focus.
    start_form
    tmux_ resize-window -t form -x 60 -y 10
    wait_for_line 3 '  Order date       [05/03/2024  ]'
    wait_for_line 5 '  Telephone        [(___) ___-____ ]'
    wait_for_line 6 '  ↓ 3 fields below'
    keys Tab Tab Tab
    wait_for_line 2 '  ↑ 2 fields above'
    wait_for_line 3 '  Document number  [123.456.789-09 ]'
    wait_for_line 5 '  Amount           [   1.250,00 ]'
    wait_for_line 6 '  ↓ 1 field below'
    wait_for_line 9 'Amount: Text "1.250,00"  GetText "125000"'
    keys BTab
    wait_for_line 9 'Document: Text "123.456.789-09"  GetText "12345678909"'
    wait_for_line 3 '  Document number  [123.456.789-09 ]'
    keys Tab Tab
    wait_for_line 3 '  Amount           [   1.250,00 ]'
    wait_for_line 5 '  Password         [            ]'
    wait_for_line 6 ''
    # A terminal narrower than the form shifts it left until the focused field shows whole.
    tmux_ resize-window -t form -x 22 -y 10
    wait_for_line 5 'ord         [        ]'
    keys a b
    wait_for_line 5 'ord         [**      ]'
    tmux_ resize-window -t form -x 100 -y 30
    wait_for_line "$(field_line 0)" '  Order date       [05/03/2024  ]'
    wait_for_line "$(field_line 4)" '  Password         [**          ]'
    keys Escape
    wait_for "Quit without saving? (y/n)"
    keys y
    expect_exit 0
    ;;

  astral)
    # A character beyond U+FFFF takes one cell, shown as the replacement character.
    sed -i 's/"PasswordChar": "\*"/"PasswordChar": ""/' "$form"
    start_form
    keys BTab
    wait_for_line "$status_line" 'Password: Text ""  GetText ""'
    tmux_ set-buffer -b form $'a\U0001F600b'
    tmux_ paste-buffer -p -b form -t form
    wait_for_line "$(field_line 4)" $'  Password         [a\uFFFDb         ]'
    wait_for_line "$status_line" $'Password: Text "a\U0001F600b"  GetText "a\U0001F600b"'
    # Typed, it is one keystroke that keeps the character whole.
    keys $'\U0001F600' c
    wait_for_line "$(field_line 4)" $'  Password         [a\uFFFDb\uFFFDc       ]'
    wait_for_line "$status_line" $'Password: Text "a\U0001F600b\U0001F600c"  GetText "a\U0001F600b\U0001F600c"'
    keys Escape
    wait_for "Quit without saving? (y/n)"
    keys y
    expect_exit 0
    ;;

  wide)
    # East Asian wide characters take two cells each, so the brackets stay in place.
    sed -i 's/"PasswordChar": "\*"/"PasswordChar": ""/' "$form"
    start_form
    keys BTab
    wait_for_line "$status_line" 'Password: Text ""  GetText ""'
    keys a 東 京 ０ １ ２ ３
    wait_for_line "$status_line" 'Password: Text "a東京０１２３"  GetText "a東京０１２３"'
    # Too wide for the field: it scrolls to the caret after the text.
    wait_for_line "$(field_line 4)" '  Password         [京０１２３  ]'
    # From the start: the "３" that the field's edge would cut leaves a blank cell.
    keys Home
    wait_for_line "$(field_line 4)" '  Password         [a東京０１２ ]'
    # A click on the right half of "東" puts the caret after it.
    column=$((20 + 2))
    row=$(($(field_line 4) - 1))
    down=$(printf '1b 5b 4d 20 %x %x' $((column + 33)) $((row + 33)))
    up=$(printf '1b 5b 4d 23 %x %x' $((column + 33)) $((row + 33)))
    # shellcheck disable=SC2086
    keys -H $down $up
    wait_for "Click"
    keys x
    wait_for_line "$status_line" 'Password: Text "a東x京０１２３"  GetText "a東x京０１２３"'
    keys Escape
    wait_for "Quit without saving? (y/n)"
    keys y
    expect_exit 0
    ;;

  colour)
    # A field's BackColor in the terminal's nearest colour, with text that reads on it (navy
    # under white text); the fields without one keep the terminal's own colours.
    sed -i '/"name": "OrderDate"/,/"BackColor"/ s/"BackColor": "[^"]*"/"BackColor": "#000080"/' "$form"
    start_form
    date=$(tmux_ capture-pane -p -e -t form | sed -n "$(field_line 0)p")
    phone=$(tmux_ capture-pane -p -e -t form | sed -n "$(field_line 1)p")
    if [[ $term == tmux-256color ]]; then
      navy=$'\e[38;5;231m\e[48;5;18m'  # the cube's white on its 000087
    else
      navy=$'\e[37m\e[44m'  # white on blue
    fi
    grep -qF "${navy}05/03/2024" <<<"$date" ||
      fail "the date is not white on navy: $(cat -v <<<"$date")"
    grep -qE $'\e\\[(4[0-7]|48;5;[0-9]+)m' <<<"$phone" &&
      fail "the telephone has a background colour: $(cat -v <<<"$phone")"
    keys Escape
    expect_exit 0
    ;;

  editkeys)
    start_form
    # Typing, then undo and redo, each one key.
    keys Home 1 2
    wait_for_line "$(field_line 0)" '  Order date       [12/03/2024  ]'
    keys C-z
    wait_for_line "$(field_line 0)" '  Order date       [15/03/2024  ]'
    wait_for "Events: KeyDown(90,2) KeyPress(26) Change KeyUp(90,2)"
    keys C-z
    wait_for_line "$(field_line 0)" '  Order date       [05/03/2024  ]'
    wait_for_line "$status_line" 'OrderDate: Text "05/03/2024"  GetText "05032024"'
    screen | grep -qF "[modified]" && fail "marked modified with every change undone"
    keys C-y
    wait_for_line "$(field_line 0)" '  Order date       [15/03/2024  ]'
    wait_for "Events: KeyDown(89,2) KeyPress(25) Change KeyUp(89,2)"
    wait_for "[modified]"
    # Select all, then a new amount typed over the old one.
    keys BTab BTab C-a
    wait_for "Events: KeyDown(65,2) KeyPress(1) KeyUp(65,2)"
    tmux_ capture-pane -p -e -t form | sed -n "$(field_line 3)p" | grep -qF $'\e[7m1.250,00' ||
      fail "select all does not show the whole amount selected"
    keys 9 8 7
    wait_for_line "$(field_line 3)" '  Amount           [     987,00 ]'
    wait_for_line "$status_line" 'Amount: Text "987,00"  GetText "98700"'
    # A bracketed paste into the selected date arrives as one Ctrl+V that types through the mask.
    keys Tab Tab C-a
    wait_for_line "$status_line" 'OrderDate: Text "15/03/2024"  GetText "15032024"'
    keys -l $'\e[200~24/12/2025\e[201~'
    wait_for_line "$(field_line 0)" '  Order date       [24/12/2025  ]'
    wait_for_line "$status_line" 'OrderDate: Text "24/12/2025"  GetText "24122025"'
    # Too many events for the line: the earliest give way, the last digit's are seen.
    wait_for "Events: … "
    wait_for "KeyDown(53,0) KeyPress(53) Change KeyUp(53,0)"
    # The whole paste is one step to undo.
    keys C-z
    wait_for_line "$(field_line 0)" '  Order date       [15/03/2024  ]'
    # The terminal's own paste, with line breaks in it: no Enter moves the focus, the box skips
    # them.
    keys Tab Home
    wait_for_line "$status_line" 'Phone: Text "(___) ___-____"  GetText "          "'
    tmux_ set-buffer -b form $'(030) 987\n-6543\n'
    tmux_ paste-buffer -p -b form -t form
    wait_for_line "$(field_line 1)" '  Telephone        [(030) 987-6543 ]'
    wait_for_line "$status_line" 'Phone: Text "(030) 987-6543"  GetText "0309876543"'
    # The help line names the keys and fits an 80-column terminal.
    tmux_ resize-window -t form -x 80 -y 24
    wait_for_line 24 'Tab: field  Ctrl+A/C/X/V/Z/Y: all/copy/cut/paste/undo/redo  F2: save  Esc: quit'
    keys Escape
    wait_for "Quit without saving? (y/n)"
    keys y
    expect_exit 0
    expect_paste_mode_off
    ;;

  invalid)
    # A value that is not acceptable: its reason on the message line while it has the focus and
    # as the focus leaves it, a "!" beside it from then on, and F2 saves it as it stands while
    # naming it.
    sed -i 's/"ValMax": 9999.99/"ValMax": 100.0/' "$form"
    start_form
    keys End BSpace
    wait_for_line "$(field_line 0)" '  Order date       [05/03/202_  ]'
    wait_for "Order date: Incomplete"
    keys Tab
    wait_for_line "$(field_line 0)" '! Order date       [05/03/202_  ]'
    wait_for_line "$status_line" 'Phone: Text "(___) ___-____"  GetText "          "'
    screen | grep -qF "Order date: Incomplete" || fail "leaving the date did not say why"
    keys Tab Tab
    wait_for "Amount: Above the maximum 100"
    wait_for_line "$(field_line 1)" '! Telephone        [(___) ___-____ ]'
    wait_for_line "$(field_line 3)" '  Amount           [   1.250,00 ]'
    # Wide enough for the whole notice on one line.
    tmux_ resize-window -t form -x 200 -y 30
    keys F2
    wait_for "Saved to $form (password fields are not saved). Not acceptable: Order date (incomplete), Telephone (incomplete), Amount (above the maximum 100)."
    wait_for_line "$(field_line 3)" '! Amount           [   1.250,00 ]'
    grep -qF '"Text": "05/03/202_"' "$form" || fail "the saved file lacks the incomplete date"
    keys Escape
    expect_exit 0
    ;;

  signal)
    start_form
    keys Home 3
    wait_for_line "$(field_line 0)" '  Order date       [35/03/2024  ]'
    kill -INT "$(cat "$work/tool.pid")"
    expect_exit 130
    expect_paste_mode_off
    cmp -s "$example_form" "$form" || fail "the form file changed without a save"
    ;;

  malformed)
    printf '{\n  "title": "Broken",\n  "controls": [\n    {"name": "Amount",,}\n  ]\n}\n' >"$form"
    start form "${locale_options[@]}" "$form"
    wait_for "mkvorn: $form:4:"
    expect_exit 1
    # A control the form file accepts but whose box refuses the setting.
    cp "$example_form" "$form"
    sed -i 's/"Mask": "#.##0,00",/"Mask": "#.##0,00", "SelStart": -5,/' "$form"
    new_server
    rm -f "$work/stty.after"
    start form "${locale_options[@]}" "$form"
    wait_for "control \"Amount\", key \"SelStart\": Invalid property value (error 380"
    expect_exit 1
    ;;

  conflict)
    start_form
    keys Home 3
    wait_for_line "$(field_line 0)" '  Order date       [35/03/2024  ]'
    # Another program changes the file after it was loaded: F2 asks before overwriting it.
    sed -i 's/"title": "Order"/"title": "Their order"/' "$form"
    keys F2
    wait_for "$form was changed on disk since it was loaded or saved. Overwrite it? (y/n)"
    keys n
    wait_for "Not saved."
    grep -qF '"title": "Their order"' "$form" || fail "the other program's change was overwritten"
    # Asked again, the answer is yes.
    keys F2
    wait_for "Overwrite it? (y/n)"
    keys y
    wait_for "Saved to $form"
    grep -qF '"Text": "35/03/2024"' "$form" || fail "the saved file lacks the date"
    # Its own save is no change of another program's: the next F2 saves at once.
    keys 1
    keys F2
    wait_for "Saved to"
    grep -qF '"Text": "31/03/2024"' "$form" || fail "the second save did not happen"
    keys Escape
    expect_exit 0
    ;;

  narrow)
    # In a narrow terminal a failure's reason is shown whole; only the path is shortened.
    deep="$work/a folder with a rather long name/and another one below it"
    mkdir -p "$deep"
    cp "$form" "$deep/order.json"
    form="$deep/order.json"
    start form "${locale_options[@]}" "$form"
    wait_for "Order date"
    tmux_ resize-window -t form -x 40 -y 16
    keys Home 3
    # A directory where the file was: the new file cannot take its place.
    rm "$form"
    mkdir "$form"
    keys F2
    wait_for "Not saved: it is a directory, not a"
    wait_for "regular file ("
    wait_for "/order.json)."
    # The question to quit is shown whole too, over two lines.
    keys Escape
    wait_for "There are unsaved changes. Quit without"
    wait_for "saving? (y/n)"
    keys y
    expect_exit 0
    ;;

  hostile)
    # Files that are no form files end the tool at once with the form-file error: never a hang,
    # an endless read or an "internal error".
    mkfifo "$work/fifo.json"
    printf '{"title":"T","controls":[],"n":1e400}' >"$work/overflow.json"
    printf '{"title":"T","controls":[],"n":1%05000d}' 0 >"$work/digits.json"
    printf '{"title":"T",\n "title":"U","controls":[]}' >"$work/twice.json"
    printf '{"title":"T\0","controls":[]}' >"$work/nul.json"
    check() {
      local file=$1 expected=$2 out status
      out=$(timeout 10 "$tool" form "${locale_options[@]}" "$file" </dev/null 2>&1)
      status=$?
      [[ $status -eq 1 ]] || { echo "FAIL: exit status $status for $file: $out"; exit 1; }
      grep -qF -- "$expected" <<<"$out" || { echo "FAIL: for $file expected '$expected': $out"; exit 1; }
      grep -qF "internal error" <<<"$out" && { echo "FAIL: internal error for $file: $out"; exit 1; }
      return 0
    }
    check "$work/fifo.json" "fifo.json: is a FIFO, not a regular file"
    check /dev/zero "/dev/zero: is a character device, not a regular file"
    check "$work" "is a directory, not a regular file"
    check "$work/overflow.json" "overflow.json:1:32: number overflow parsing '1e400'"
    check "$work/digits.json" "digits.json:1:32: number overflow"
    check "$work/twice.json" "twice.json:2:2: key \"title\": appears twice in one object (first on line 1)"
    check "$work/nul.json" "nul.json:1:12: a NUL byte cannot stand in a form file"
    ;;

  noterminal)
    out=$("$tool" form "${locale_options[@]}" "$form" </dev/null 2>&1)
    status=$?
    [[ $status -eq 1 ]] || { echo "FAIL: exit status $status without a terminal"; exit 1; }
    grep -qF "interactive terminal" <<<"$out" || { echo "FAIL: no word of the terminal: $out"; exit 1; }
    grep -qF "mkvorn play" <<<"$out" || { echo "FAIL: no pointer to mkvorn play: $out"; exit 1; }
    ;;

  *)
    echo "unknown scenario $scenario"
    exit 1
    ;;
esac
echo "PASS ($scenario)"
