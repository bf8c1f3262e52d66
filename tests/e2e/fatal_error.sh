#!/usr/bin/env bash
# The fatal path: a run-time error, a failed allocation and a page fault end
# with the Dutch run-time message and the error number as exit code; in a
# real terminal (tmux) the message window shows first and the terminal is
# restored before the message is repeated on it.
# Usage: fatal_error.sh BUILD_DIR SOURCE_DIR
set -u
prog="$1/tests/fatalrun"
source "$2/tests/e2e/lib/tmux.bash"
tmux_start fatal
[ -x "$prog" ] || fail "no program $prog"

heap="Onvoldoende geheugen op Heap. Sluit andere programma's en probeer het opnieuw."
stack='Onvoldoende geheugen op Stack. Vergroot de stacklimiet \(ulimit -s\)\.'
for kind in runerror alloc; do
  timeout 10 "$prog" "$kind" </dev/null >"$work/$kind.out" 2>"$work/$kind.err"
  rc=$?
  [ "$rc" = 203 ] || fail "$kind: exit code $rc"
  grep -qE "^Programma beëindigd\. \[[0-9]+:[0-9]+\] $heap Druk op een toets\.\$" "$work/$kind.err" ||
    fail "$kind: no run-time message"
done

# A page fault is 204; a stack overflow (a fault in the stack's guard area) 202.
pointer='Ongeldige pointer operatie\.'
for case in "segv 204 $pointer" "stack 202 $stack"; do
  read -r kind code text <<<"$case"
  timeout 10 "$prog" $kind </dev/null >"$work/$kind.out" 2>"$work/$kind.err"
  rc=$?
  [ "$rc" = "$code" ] || fail "$kind: exit code $rc"
  grep -qE "^Programma beëindigd\. \[[0-9]+:[0-9]+\] $text\$" "$work/$kind.err" ||
    fail "$kind: no message"
done

# In a terminal: the window in the error colours, a key, then the terminal as
# it was and the message on it.
tm_new -x 80 -y 25 \
  "$(printf 'stty -a > %q; %q runerror; echo $? > %q; stty -a > %q; sleep 60' \
      "$work/stty.before" "$prog" "$work/rc" "$work/stty.after")"
for _ in $(seq 50); do
  tm capture-pane -p | grep -qF "Programma beëindigd" && break
  sleep 0.1
done
screen="$(tm capture-pane -p)"
grep -qF "Onvoldoende geheugen op Heap." <<<"$screen" || fail "no message window"
grep -qF "Druk op een toets." <<<"$screen" || fail "no key prompt"
tm send-keys Enter
for _ in $(seq 50); do [ -s "$work/stty.after" ] && break; sleep 0.1; done
[ "$(cat "$work/rc" 2>/dev/null)" = 203 ] || fail "terminal run: exit code $(cat "$work/rc" 2>/dev/null)"
cmp -s "$work/stty.before" "$work/stty.after" || fail "terminal settings not restored"
sleep 0.2
tm capture-pane -pJ | grep -qE "^Programma beëindigd\. \[[0-9]+:[0-9]+\] $heap *\$" ||
  { tm capture-pane -pJ >&2; fail "message not repeated after the restore"; }

# A page fault and a stack overflow in a terminal: the terminal comes back
# and the message is on it.
for case in "segv 204 $pointer" "stack 202 $stack"; do
  read -r kind code text <<<"$case"
  tm kill-server
  rm -f "$work/stty.before" "$work/stty.after" "$work/rc"
  tm_new -x 80 -y 25 \
    "$(printf 'stty -a > %q; %q %q; echo $? > %q; stty -a > %q; sleep 60' \
        "$work/stty.before" "$prog" "$kind" "$work/rc" "$work/stty.after")"
  for _ in $(seq 50); do [ -s "$work/stty.after" ] && break; sleep 0.1; done
  [ "$(cat "$work/rc" 2>/dev/null)" = "$code" ] || fail "terminal $kind: exit code $(cat "$work/rc" 2>/dev/null)"
  cmp -s "$work/stty.before" "$work/stty.after" || fail "terminal settings not restored after $kind"
  tm capture-pane -pJ | grep -qE "^Programma beëindigd\. \[[0-9]+:[0-9]+\] $text *\$" ||
    { tm capture-pane -pJ | cat -A | grep -v "^ *\$\$" >&2; fail "$kind message not on the restored terminal"; }
done
echo "ok"
