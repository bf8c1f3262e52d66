# Sourced after tmux.bash by the end-to-end scripts that leave FCDESIGN's
# main menu.
#   leave_unsaved TEXT...   F7; each message TEXT the save screen tells (the
#                           parts it generates) answered with Enter, then Nee
#                           to "Wijzigingen bewaren?" and Ja to the end
#   save_and_end TEXT...    the same with Ja to both questions
#   designer_app [example]  $work/app (with "example" a copy of examples/, its
#                           checksums in $work/before.md5) and $work/tmp as
#                           drives F: and T:, TMP on T:, no office shell;
#                           goes to $work/app
#   new_field NAME KEY      in the card designer F9, the name, the type's hot
#                           key (then the script answers what the type asks)
#   no_properties           Nee to the properties question after a new field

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

designer_app() {
  mkdir "$work/app" "$work/tmp"
  if [ "${1:-}" = example ]; then
    cp "$src"/examples/* "$work/app/"
    (cd "$work/app" && md5sum *) >"$work/before.md5"
  fi
  export FC_DRIVES="F=$work/app;T=$work/tmp" TMP='T:\'
  unset FC_OFFICE_SHELL FC
  cd "$work/app" || fail "no app directory"
}

new_field() {
  tm send-keys F9
  wait_for "Veldnaam -->"
  tm send-keys "$1" Enter
  wait_for "dBASE bestand (←→=kies)"
  tm send-keys "$2"
}
no_properties() {
  wait_for "Wilt u direkt de veldkenmerken instellen"
  tm send-keys N
  wait_for "F9=Nieuw veld"
}
