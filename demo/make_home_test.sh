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

# A copy elsewhere finds the programs: billing formats maintenance starts
# from the copy's menu.
cp -R "$home" "$work/copy"
printf '2<Esc><Esc>' > "$work/keys"
SUITE_HOME=$work/copy SUITE_KEYS=$work/keys SUITE_SCREEN=$work/screen "$bin/TOLVIN" ||
  fail "the copy's menu ended with status $?"
grep -q "not installed" "$work/screen.log" && fail "a copy of the demo installation lost its programs"
grep -q "BILLING FORMAT" "$work/screen.log" || fail "billing formats maintenance did not start in the copy"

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
