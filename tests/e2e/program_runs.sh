# Shared steps of the end-to-end scripts that start the program many times, sourced after
# xsession.sh. Needs $prog; gives launch, close_program, answer and run_answering.

# Starts the program with the given arguments in the background as $app.
launch() {
  "$prog" "$@" >"$work/program.log" 2>&1 &
  app=$!
  pids+=($app)
}

# Closes the main window and waits for the end; fails unless the exit code is 0. $1 names
# the run in failure messages.
close_program() {
  local main
  main=$(find_window Vorkle 150)
  [ -n "$main" ] || fail "no main window ($1)"
  # The splash window (titled with name and version) lies above the main window for a while.
  wait_until 150 splash_gone
  activate "$main"
  xdotool key --clearmodifiers alt+F4
  wait_exit_ok "$1"
}

# Answers the message dialog titled $1 with key $2; fails when it does not appear ($3: the run).
answer() {
  local dlg
  dlg=$(find_window "$1" 150)
  [ -n "$dlg" ] || fail "no \"$1\" message appeared ($3)"
  activate "$dlg"
  xdotool key "$2"
}

# A whole run: starts with arguments $3..., answers the dialog titled $1 with key $2, closes.
run_answering() {
  local title=$1 key=$2
  shift 2
  launch "$@"
  answer "$title" "$key" "$*"
  close_program "$*"
}
