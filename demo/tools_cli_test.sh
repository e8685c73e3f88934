#!/bin/sh
# Every tool of the suite keeps the same command-line conventions: --version
# says the tool, a usage error exits with status 2 and the usage on
# standard error, and options may follow a subcommand.
# Usage: tools_cli_test.sh <source folder> <bin folder> <tools folder>
set -eu
root=$1
bin=$2
tools=$3
fail() { echo "FAIL: $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for tool in "$bin/recutil" "$bin/zdfutil" "$tools/demo_gen" "$tools/forms_gen" "$tools/company_load" "$root/suite"; do
  name=$(basename "$tool")
  "$tool" --version > "$work/out" || fail "$name --version failed"
  grep -q "^$name " "$work/out" || fail "$name --version says: $(cat "$work/out")"
  status=0
  "$tool" --no-such-option > "$work/out" 2> "$work/err" || status=$?
  [ "$status" -eq 2 ] || fail "$name: a usage error gave status $status"
  [ ! -s "$work/out" ] || fail "$name: a usage error wrote to standard output"
  grep -qi "usage" "$work/err" || fail "$name: no usage on standard error: $(cat "$work/err")"
done
# recutil's --store after its subcommand.
"$bin/recutil" create "$work/F" length 10 key 1+4 --store "$work/s.db" || fail "--store after create refused"
"$bin/recutil" stat "$work/F" --store "$work/s.db" | grep -q "^records 0" || fail "--store after stat refused"
echo ok
