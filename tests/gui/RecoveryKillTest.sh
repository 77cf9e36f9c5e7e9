#!/usr/bin/env bash
# Never losing a pupil's pointing, on the real program under a virtual X server: marks are
# pointed with the mouse, the recovery file appears (by the 30 s timer, then after 20 changes), the
# program is killed with SIGKILL, started again, "Recuperar" is pressed, and the work it then holds
# is exactly the work that was pointed.
set -euo pipefail
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TMP=$work HOME=$work QT_QPA_PLATFORM=xcb

timeout 260 xvfb-run -a -s "-screen 0 1366x768x24" bash -c '
  program=$1 work=$2
  fail() { echo "FAIL: $*" >&2; exit 1; }
  wait_for() {  # wait_for SECONDS TEST...
    local limit=$1; shift
    for _ in $(seq 1 $((limit * 10))); do "$@" && return 0; sleep 0.1; done
    return 1
  }
  window_shown() { xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }
  # The smallest visible window of that title: the message box over the main window.
  smallest_window() {
    for w in $(xdotool search --onlyvisible --name "$1" 2>/dev/null); do
      eval "$(xdotool getwindowgeometry --shell "$w")"
      echo "$((WIDTH * HEIGHT)) $w"
    done | sort -n | awk "NR == 1 && \$2 != \"\" { print \$2 }"
  }
  offer_shown() { [ "$(xdotool search --onlyvisible --name "^Kinovia$" 2>/dev/null | wc -l)" -ge 2 ]; }
  point() {  # point FIRST COUNT: clicks about the middle of the window, on the picture
    eval "$(xdotool getwindowgeometry --shell "$(xdotool search --onlyvisible --name "\.avi" | head -1)")"
    for k in $(seq $1 $(($1 + $2 - 1))); do
      xdotool mousemove $((X + WIDTH / 2 - 120 + 12 * k)) $((Y + HEIGHT / 2 - 60 + 6 * k)) click 1
    done
  }
  marks() { grep -c "^MarkXCoordinate" "$1" 2>/dev/null || true; }
  marks_are() { [ "$(marks "$1")" -eq "$2" ]; }

  "$program" --no-welcome >>"$work/stderr" 2>&1 &
  first=$!
  wait_for 60 window_shown "\.avi" || fail "no clip shown"
  recovery="$work/Kinovia-recovery-$first.knv"

  point 0 3
  wait_for 40 marks_are "$recovery" 3 || fail "no recovery file of 3 marks 30 s after pointing"
  point 3 20
  wait_for 10 marks_are "$recovery" 23 || fail "20 changes did not write the recovery file"
  cp "$recovery" "$work/pointed.knv"
  kill -KILL $first
  wait $first 2>/dev/null || true
  [ -s "$recovery" ] || fail "the recovery file did not outlive the program"

  "$program" --no-welcome >>"$work/stderr" 2>&1 &
  second=$!
  # The offer shows over the main window, which bears the same title until a clip opens; its
  # default button is "Recuperar".
  wait_for 90 offer_shown || fail "no recovery offer"
  xdotool windowactivate --sync "$(smallest_window "^Kinovia$")" 2>/dev/null || true
  xdotool key Return
  again="$work/Kinovia-recovery-$second.knv"
  wait_for 30 test -s "$again" || fail "the recovered work was not kept in a file of its own"
  wait_for 5 bash -c "! test -e \"$recovery\"" || fail "the recovered file stays behind"
  cmp "$work/pointed.knv" "$again" || { diff "$work/pointed.knv" "$again" >&2; fail "the recovered work differs"; }
  echo "recovered $(marks "$again") coordinates of marks" >&2
  kill $second 2>/dev/null || true
  wait $second 2>/dev/null || true
' _ "$program" "$work" || { echo "--- program output:" >&2; cat "$work/stderr" >&2; exit 1; }
