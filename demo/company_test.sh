#!/bin/sh
# A company's own data: an installation made from the starting description
# holds its records, and from its menu an invoice is entered against the
# company's job, printed to disk and posted. A description that does not
# fit is refused with its line before anything is made; loading into an
# installation that holds data is all or nothing, lists every record whose
# key is taken, and never replaces one.
# Usage: company_test.sh <source demo folder> <bin folder> <empty store folder>
set -eu
src=$1
bin=$(cd "$2" && pwd)
empty=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
home=$work/mine
store=$home/store/suite.db
. "$src/installation_checks.sh"
count() { "$bin/recutil" --store "$store" stat "$home/c/SUITE/DATA/$1" | sed -n 's/^records //p'; }
dump() { "$bin/recutil" --store "$store" dump "$home/c/SUITE/DATA/$1"; }

# A description with a value too long for its field makes nothing.
sed 's/^customer = "00001"$/customer = "000001"/' "$src/company-start.toml" > "$work/bad.toml"
if out=$("$src/make_home.sh" --new --company "$work/bad.toml" "$src" "$bin" "$home" "$empty" 2>&1); then
  fail "a description with a customer number too long was taken"
fi
line=$(grep -n '^customer = "000001"$' "$work/bad.toml" | head -n 1 | cut -d: -f1)
case $out in *"bad.toml:$line: ARCUST: customer: \"000001\" is 6 characters, the field holds 5"*) ;;
  *) fail "no line and reason: $out" ;; esac
[ ! -e "$home" ] || fail "the refused description left $home behind"

"$src/make_home.sh" --new --company "$src/company-start.toml" "$src" "$bin" "$home" "$empty" >/dev/null
dump JCONE | grep -q '^R2' || fail "the job levels are not there"
[ "$(count JCJOBMST)" -eq 1 ] || fail "the job is not there"

# From the menu: an invoice for job JOB001 phase GENL, printed to disk and
# posted.
run() {
  printf '%s' "$1" > "$work/keys"
  SUITE_HOME=$home SUITE_KEYS=$work/keys SUITE_SCREEN=$work/screen "$bin/TOLVIN" ||
    fail "the menu ended with status $?: $(cat "$work/screen")"
}
run '1JOB001GENL<Enter><Enter><Enter><Enter>040196040196010196033196<F1><Esc><Esc>'
dump MIVOHDR | grep -q '^JOB001GENL          00001FIRST CUSTOMER INC' || fail "no invoice entered: $(cat "$work/screen")"
run '3<Enter><Enter><Enter><Enter><Enter><Down><Down><Enter>INV<Enter><Home><Esc><End><Enter><Esc>'
invoice=$home/c/SUITE/UTIL/INV.OUT
grep -q 'Invoice No.:  00001' "$invoice" || fail "the invoice was not printed with the company's first number"
grep -q 'FIRST CUSTOMER INC' "$invoice" || fail "the invoice does not name the company's customer"
grep -q 'AMOUNT DUE THIS INVOICE                   45,000.00' "$invoice" || fail "wrong amount: $(cat "$invoice")"
[ "$(count MIVOHDR)" -eq 0 ] || fail "the invoice was not posted"
dump AROPEN | grep -q '^0000100001' || fail "posting wrote no receivables transaction"

# A disk file that cannot be written: the screen says access is denied, the
# installation's log says which file and why.
mkdir "$home/c/SUITE/UTIL/BAD.OUT"
run '1JOB001GENL<Enter><Enter><Enter><Enter>040196040196010196033196<F1><Esc><Esc>'
printf '%s' '3<Enter><Enter><Enter><Enter><Enter><Down><Down><Enter>BAD<Enter><Enter><Esc><Esc><Esc>' > "$work/keys"
SUITE_HOME=$home SUITE_KEYS=$work/keys SUITE_SCREEN=$work/screen "$bin/TOLVIN" || true
grep -q "Output file access denied" "$work/screen.log" || fail "no output error: $(cat "$work/screen")"
grep -q " TOLVIN: Cannot write c/SUITE/UTIL/BAD.OUT: Is a directory$\| MIVOIVP1: Cannot write c/SUITE/UTIL/BAD.OUT: Is a directory$" \
  "$home/log/suite.log" || fail "the log does not say which file: $(cat "$home/log/suite.log" 2>/dev/null)"

# The same description again: every taken key listed, nothing loaded.
if out=$("$bin/../tools/company_load" "$home" "$src/company-start.toml" 2>&1); then
  fail "a second load of the same records was taken"
fi
case $out in *"ARCUST key 1 \"00001\" is already in the installation"*) ;; *) fail "no list: $out" ;; esac
case $out in *"JCONE key 1 \"R2\" is already in the installation"*) ;; *) fail "no list: $out" ;; esac
case $out in *"JCLVLUNT record is already in the installation as it is"*) ;; *) fail "no list: $out" ;; esac
[ "$(count JCLVLUNT)" -eq 1 ] || fail "the refused load added a level description"

# One new customer and one taken: neither goes in, the stored one is kept.
cat > "$work/more.toml" <<'TOML'
[[ARCUST]]
customer = "00002"
name = "SECOND CUSTOMER"

[[ARCUST]]
customer = "00001"
name = "A REPLACEMENT"
TOML
if out=$("$bin/../tools/company_load" "$home" "$work/more.toml" 2>&1); then fail "a taken key was loaded"; fi
case $out in *"more.toml:5: ARCUST key 1 \"00001\" is already in the installation"*) ;; *) fail "$out" ;; esac
[ "$(count ARCUST)" -eq 1 ] || fail "a refused load changed ARCUST"
dump ARCUST | grep -q 'FIRST CUSTOMER INC' || fail "the stored customer was replaced"

# A new job of a new customer, naming the stored format and levels, loads.
cat > "$work/more.toml" <<'TOML'
[[ARCUST]]
customer = "00002"
name = "SECOND CUSTOMER"

[[JCJOBMST]]
job = ["JOB002"]
customer = "00002"
billing_key = "PB"
TOML
"$bin/../tools/company_load" "$home" "$work/more.toml" >/dev/null || fail "a load of new records was refused"
[ "$(count ARCUST)" -eq 2 ] && [ "$(count JCJOBMST)" -eq 2 ] || fail "the new records are not there"
echo ok
