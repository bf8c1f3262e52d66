# Sourced by the end-to-end scripts that run a program in a real terminal:
# a tmux server of their own, a work directory, and clean-up on every path.
#   tmux_start NAME   sets sock and work, installs the traps
#   tm ARGS...        tmux on that server
#   fail TEXT         says why, shows the files in $work and the screen, exits 1
#   wait_for TEXT     waits up to 5 s for a fixed text on the screen, else fails
#   tmux_run PROG     runs PROG in an 80 x 25 session; its exit code goes to $work/rc
#   wait_exit WHY     waits up to 5 s for PROG to end (WHY says on what), fails unless with 0

tmux_start() {
  sock="fc$1-$$"
  work="$(mktemp -d)"
  trap tmux_cleanup EXIT
  trap 'exit 1' INT TERM HUP
}

tm() { tmux -L "$sock" -f /dev/null "$@"; }

tmux_cleanup() {
  tmux -L "$sock" kill-server >/dev/null 2>&1
  rm -f "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$sock"
  rm -rf "$work"
}

fail() {
  echo "FAIL: $*"
  local f
  for f in "$work"/*; do [ -f "$f" ] && { echo "--- $f"; cat "$f"; }; done
  echo "--- screen:"
  tm capture-pane -p 2>/dev/null
  exit 1
}

wait_for() {
  for _ in $(seq 50); do
    tm capture-pane -p 2>/dev/null | grep -qF -- "$1" && return 0
    sleep 0.1
  done
  fail "not shown: $1"
}

tmux_run() {
  [ -x "$1" ] || fail "no program $1"
  tm new-session -d -x 80 -y 25 "$(printf '%q; echo $? > %q; sleep 60' "$1" "$work/rc")" ||
    fail "tmux did not start"
}

wait_exit() {
  for _ in $(seq 50); do
    [ -s "$work/rc" ] && break
    sleep 0.1
  done
  [ -s "$work/rc" ] || fail "did not end $1"
  [ "$(cat "$work/rc")" = 0 ] || fail "exit code $(cat "$work/rc")"
}
