#!/bin/sh
# Making the demo installation afresh and restoring a backup are refused
# while a user's menu runs in the installation, naming the user, and change
# nothing; once the menu has ended, the restore goes through. The menu runs
# in a real terminal (tmux); skipped (77) without tmux or sqlite3.
# Usage: in_use_test.sh <source demo folder> <bin folder> <generated store folder>
set -eu
src=$1
bin=$(cd "$2" && pwd)
gen=$3
for tool in tmux sqlite3 flock; do
  command -v "$tool" >/dev/null || { echo "skipped: no $tool here"; exit 77; }
done
. "$src/installation_checks.sh"
work=$(mktemp -d)
socket=suite-in-use-$$
trap 'tmux -L "$socket" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
home=$work/home
store=$home/store/suite.db
"$src/make_home.sh" "$src" "$bin" "$home" "$gen" >/dev/null
sqlite3 "$store" ".backup '$work/backup.db'"
user=$(id -un)

mkdir -p "$work/tmp"
tmux -L "$socket" new-session -d -x 90 -y 28 \
  "env -u SUITE_KEYS -u SUITE_SCREEN SUITE_HOME=$home TMPDIR=$work/tmp TERM=xterm-256color $bin/TOLVIN"
i=0
until tmux -L "$socket" capture-pane -p | grep -q "Invoice Entry"; do
  i=$((i + 1)); [ $i -lt 200 ] || fail "the menu did not start"; sleep 0.1
done
before=$(sqlite3 "$store" "select count(*) from sqlite_master")

for command in "$src/make_home.sh --replace $src $bin $home $gen" "$src/restore_home.sh $home $work/backup.db"; do
  # shellcheck disable=SC2086
  if out=$($command 2>&1); then fail "$command went through while the menu runs"; fi
  case $out in *"in use in $home by:"*"  $user"*) ;; *) fail "no word who is in: $out" ;; esac
done
[ -e "$home/suite.toml" ] || fail "a refused command removed the settings"
[ "$(sqlite3 "$store" "select count(*) from sqlite_master")" = "$before" ] || fail "a refused command changed the store"

tmux -L "$socket" send-keys Escape
i=0
while tmux -L "$socket" has-session 2>/dev/null; do
  i=$((i + 1)); [ $i -lt 200 ] || fail "the menu did not end"; sleep 0.1
done
"$src/restore_home.sh" "$home" "$work/backup.db" >/dev/null || fail "the restore was refused once nobody was in"
echo ok
