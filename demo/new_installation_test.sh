#!/bin/sh
# A new installation: every file of the system exists and is empty but for
# the forms, dictionary and printers the suite ships, the zoom definitions
# are there, the program table points at the programs; a
# second one over it is refused and changes nothing, and a folder that
# holds something else keeps it.
# Usage: new_installation_test.sh <source demo folder> <bin folder> <empty store folder>
set -eu
src=$1
bin=$2
empty=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
home=$work/mine
store=$home/store/suite.db
. "$src/installation_checks.sh"

mkdir -p "$home"
echo "the user's notes" > "$home/notes.txt"
"$src/make_home.sh" --new "$src" "$bin" "$home" "$empty" >/dev/null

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
"$bin/recutil" --store "$store" stat "$home/c/SUITE/RESOURCE/FENDRO.ZDF" >/dev/null ||
  fail "the zoom definitions are missing"
grep -q "^bin = \"$bin\"$" "$home/suite.toml" || fail "the program table does not point at $bin"
[ -e "$home/c/SUITE/DATA/MIVOBFRT" ] && fail "the demo company's cost filter came along"
grep -q "the user's notes" "$home/notes.txt" || fail "the folder's own file is gone"

# A user adds a billing format; a second new installation over it is refused.
printf 'ZZ%-408s\n' 'A FORMAT OF THE USER' > "$work/user.rec"
"$bin/recutil" --store "$store" load "$home/c/SUITE/DATA/MIVOBIL1" "$work/user.rec" --pad
if out=$("$src/make_home.sh" --new "$src" "$bin" "$home" "$empty" 2>&1); then
  fail "a second new installation over the first was not refused"
fi
case $out in *"already holds an installation"*) ;; *) fail "no word why it was refused: $out" ;; esac
"$bin/recutil" --store "$store" dump "$home/c/SUITE/DATA/MIVOBIL1" | grep -q "A FORMAT OF THE USER" ||
  fail "the refused make changed the store"
echo ok
