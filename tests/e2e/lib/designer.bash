# Sourced after tmux.bash by the end-to-end scripts that leave FCDESIGN's
# main menu.
#   leave_unsaved TEXT...   F7; each message TEXT the save screen tells (the
#                           parts it generates) answered with Enter, then Nee
#                           to "Wijzigingen bewaren?" and Ja to the end
#   save_and_end TEXT...    the same with Ja to both questions

# The example lacks a first printer layout and the clipboard list layout.
example_parts=("U heeft nog geen printopmaak gedefinieerd" "prikbord vanuit lijst")

end_designer() {
  local answer="$1" text
  shift
  tm send-keys F7
  for text in "$@"; do
    wait_for "$text"
    tm send-keys Enter
  done
  wait_for "Wijzigingen bewaren?  Ja"
  tm send-keys "$answer"
  wait_for "Einde FCDESIGN?       Ja"
  tm send-keys J
}

leave_unsaved() { end_designer N "$@"; }
save_and_end() { end_designer J "$@"; }
