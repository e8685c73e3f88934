#!/bin/sh
# A new installation: every file of the system exists and is empty but for
# the forms, dictionary and printers the suite ships, the zoom definitions
# are there, the program table points at the programs; a
# second one over it is refused and changes nothing, and a folder that
# holds something else keeps it.
# With "server" the store is made on the test server (SUITE_TEST_SERVER),
# in a database of its own.
# Usage: new_installation_test.sh <source demo folder> <bin folder> <empty store folder> [server]
set -eu
src=$1
bin=$2
empty=$3
if [ "${4:-}" = server ] && [ -z "${SUITE_TEST_SERVER:-}" ]; then
  echo "no test server: SUITE_TEST_SERVER names none"
  exit 77
fi
work=$(mktemp -d)
home=$work/mine
store=$home/store/suite.db
server_args=""
if [ "${4:-}" = server ]; then
  psql=${SUITE_PG_BIN:-/usr/lib/postgresql/15/bin}/psql
  db=newinst_$$
  "$psql" -q "$SUITE_TEST_SERVER" -c "CREATE DATABASE $db"
  trap '"$psql" -q "$SUITE_TEST_SERVER" -c "DROP DATABASE IF EXISTS $db WITH (FORCE)"; rm -rf "$work"' EXIT
  store="$SUITE_TEST_SERVER dbname=$db"
  server_args="--server"
else
  trap 'rm -rf "$work"' EXIT
fi
. "$src/installation_checks.sh"
recutil() { "$bin/recutil" --store "$store" --home "$home" "$@"; }
make_new() { "$src/make_home.sh" --new ${server_args:+"$server_args" "$store"} "$src" "$bin" "$home" "$empty"; }

mkdir -p "$home"
echo "the user's notes" > "$home/notes.txt"
make_new >/dev/null

every_file_opens "$bin/recutil" "$store" "$home" "$empty" > "$work/counts"
while read -r loc count; do
  name=$(basename "$loc")
  if [ -e "$empty/$name.rec" ]; then
    [ "$count" -gt 0 ] || fail "$loc lacks the forms or printers the suite ships"
  else
    [ "$count" -eq 0 ] || fail "$loc is not empty"
  fi
done < "$work/counts"
[ -e "$empty/ARKQDEFN.rec" ] || fail "no form definitions come with a new installation"
recutil stat "$home/c/SUITE/RESOURCE/FENDRO.ZDF" >/dev/null ||
  fail "the zoom definitions are missing"
grep -q "^bin = \"$bin\"$" "$home/suite.toml" || fail "the program table does not point at $bin"
[ -e "$home/c/SUITE/DATA/MIVOBFRT" ] && fail "the demo company's cost filter came along"
grep -q "the user's notes" "$home/notes.txt" || fail "the folder's own file is gone"
if [ -n "$server_args" ]; then
  grep -q '^backend = "postgresql"$' "$home/suite.toml" || fail "suite.toml does not name the server store"
  [ -e "$home/store/suite.db" ] && fail "a server installation got a database file"
fi

# A user adds a billing format; a second new installation over it is refused.
printf 'ZZ%-408s\n' 'A FORMAT OF THE USER' > "$work/user.rec"
recutil load "$home/c/SUITE/DATA/MIVOBIL1" "$work/user.rec" --pad
if out=$(make_new 2>&1); then
  fail "a second new installation over the first was not refused"
fi
case $out in *"already holds an installation"*) ;; *) fail "no word why it was refused: $out" ;; esac
recutil dump "$home/c/SUITE/DATA/MIVOBIL1" | grep -q "A FORMAT OF THE USER" ||
  fail "the refused make changed the store"
echo ok
