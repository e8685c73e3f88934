#!/bin/sh
# The demo installation keeps what a user entered: making it again over an
# installation that is there changes nothing; --replace makes it afresh.
# Usage: make_home_test.sh <source demo folder> <bin folder> <generated store folder>
set -eu
src=$1
bin=$2
gen=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
home=$work/home
store=$home/store/suite.db
formats=$home/c/SUITE/DATA/MIVOBIL1

fail() { echo "FAIL: $*" >&2; exit 1; }

"$src/make_home.sh" "$src" "$bin" "$home" "$gen" >/dev/null
before=$("$bin/recutil" --store "$store" dump "$formats" | wc -l)

# A user adds a billing format.
printf 'ZZ%-408s\n' 'A FORMAT OF THE USER' > "$work/user.rec"
"$bin/recutil" --store "$store" load "$formats" "$work/user.rec" --pad
echo "user setting" >> "$home/suite.toml"

out=$("$src/make_home.sh" "$src" "$bin" "$home" "$gen")
case $out in *"kept in $home"*) ;; *) fail "no word that the installation was kept: $out" ;; esac
"$bin/recutil" --store "$store" dump "$formats" | grep -q "A FORMAT OF THE USER" ||
  fail "the user's format is gone after a second make"
grep -q "user setting" "$home/suite.toml" || fail "the settings were replaced"

out=$("$src/make_home.sh" --replace "$src" "$bin" "$home" "$gen")
case $out in *"removing the installation in $home"*) ;; *) fail "--replace did not say what it removes: $out" ;; esac
after=$("$bin/recutil" --store "$store" dump "$formats" | wc -l)
[ "$after" -eq "$before" ] || fail "--replace left $after format records, the demo has $before"
grep -q "user setting" "$home/suite.toml" && fail "--replace kept the old settings"
echo ok
