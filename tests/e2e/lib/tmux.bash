# Sourced by the end-to-end scripts that run a program in a real terminal:
# a tmux server of their own, a work directory, and clean-up on every path.
# Commands run by /bin/sh, whatever the account's login shell is.
#   tmux_start NAME     sets sock and work, installs the traps
#   tm ARGS...          tmux on that server
#   tm_new ARGS...      tm new-session -d ARGS, tried again when a server that
#                       is starting or going away refuses it, else fails
#   fail TEXT           says why, shows the files in $work and the screen, exits 1
#   wait_for TEXT       waits up to 5 s for a fixed text on the screen, else fails
#   tmux_run PROG ARG.. runs PROG with its arguments in an 80 x 25 session; its
#                       exit code goes to $work/rc
#   wait_exit WHY       waits up to 5 s for PROG to end (WHY says on what), fails unless with 0
#   shell_session C R   a fresh session of C x R running an interactive /bin/sh
#                       in $work with the prompt "fc$ "; its output bytes go to
#                       $work/bytes
#   type_line TEXT      types TEXT and Enter
#   wait_prompt         waits until the prompt stands alone on the last line
#                       that holds anything

tmux_start() {
  sock="fc$1-$$"
  work="$(mktemp -d)"
  export SHELL=/bin/sh
  trap tmux_cleanup EXIT
  trap 'exit 1' INT TERM HUP
}

tm() { tmux -L "$sock" -f /dev/null "$@"; }

# Under load a fresh server sometimes exits before it answers its first
# client ("server exited unexpectedly"); one going away refuses new sessions.
tm_new() {
  local tries
  for tries in 1 2 3 4 5 0; do
    tm new-session -d "$@" 2>/dev/null && return 0
    [ "$tries" = 0 ] && fail "tmux did not start"
    tm kill-server >/dev/null 2>&1
    sleep 0.2
  done
}

tmux_cleanup() {
  tmux -L "$sock" kill-server >/dev/null 2>&1
  rm -f "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$sock"
  rm -rf "$work"
}

fail() {
  echo "FAIL: $*"
  local f
  for f in "$work"/*; do
    [ -f "$f" ] && [ "${f##*/}" != bytes ] && grep -Iq . "$f" && { echo "--- $f"; head -c 4000 "$f"; }
  done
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
  tm_new -x 80 -y 25 "$(printf '%q ' "$@"; printf '; echo $? > %q; sleep 60' "$work/rc")"
}

wait_exit() {
  for _ in $(seq 50); do
    [ -s "$work/rc" ] && break
    sleep 0.1
  done
  [ -s "$work/rc" ] || fail "did not end $1"
  [ "$(cat "$work/rc")" = 0 ] || fail "exit code $(cat "$work/rc")"
}

shell_session() {
  tm kill-server >/dev/null 2>&1
  rm -f "$work/bytes"
  tm_new -x "$1" -y "$2" -c "$work" "env PS1='fc\$ ' ENV= /bin/sh -i"
  tm pipe-pane -o "cat >> $work/bytes"
  wait_prompt
}

type_line() {
  tm send-keys -l -- "$1"
  tm send-keys Enter
}

last_line() { tm capture-pane -p | grep -v '^ *$' | tail -1; }

wait_prompt() {
  for _ in $(seq 50); do
    [ "$(last_line)" = 'fc$' ] && return 0
    sleep 0.1
  done
  fail "the prompt does not stand alone on the last line: '$(last_line)'"
}
