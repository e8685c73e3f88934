#!/bin/sh
# A backup taken through SQLite's backup interface while a user writes is a
# committed state: restored into the same folder, every file opens and the
# written file holds whole transactions only, as many as the backup held.
# Usage: backup_test.sh <source demo folder> <bin folder> <empty store folder>
set -eu
src=$1
bin=$2
empty=$3
command -v sqlite3 >/dev/null || { echo "sqlite3 is not here"; exit 77; }
work=$(mktemp -d)
writer=""
trap '[ -n "$writer" ] && touch "$work/stop" && wait "$writer"; rm -rf "$work"' EXIT
home=$work/home
store=$home/store/suite.db
. "$src/installation_checks.sh"

"$src/make_home.sh" --new "$src" "$bin" "$home" "$empty" >/dev/null
history=$home/c/SUITE/DATA/JCHSTTRN
batch=200
i=1
while [ "$i" -le "$batch" ]; do printf 'TRANSACTION %05d\n' "$i"; i=$((i + 1)); done > "$work/batch.rec"

# The writer: one transaction of $batch records after another, until told
# to stop.
( while [ ! -e "$work/stop" ] &&
    "$bin/recutil" --store "$store" load "$history" "$work/batch.rec" --pad >/dev/null; do :; done ) &
writer=$!
# records <store> [<installation>]: the records of the history file. A
# store keeps its files by their place in its installation, so a backup is
# read as the store of an installation folder of its own.
records() {
  "$bin/recutil" --store "$1" stat "${2:-$home}/c/SUITE/DATA/JCHSTTRN" | sed -n 's/^records //p'
}
until [ "$(records "$store")" -ge $((batch * 3)) ]; do
  kill -0 "$writer" 2>/dev/null || { writer=""; fail "the writer stopped"; }
  sleep 0.05
done

copy=$work/backup
mkdir -p "$copy/store"
cp "$home/suite.toml" "$copy/suite.toml"
sqlite3 "$store" ".timeout 10000" ".backup $copy/store/suite.db"
[ "$(records "$store")" -gt 0 ] || fail "the writer wrote nothing"
touch "$work/stop"
wait "$writer"
writer=""
in_backup=$(records "$copy/store/suite.db" "$copy")
[ $((in_backup % batch)) -eq 0 ] || fail "the backup holds part of a transaction: $in_backup records"

# The restore, with no user working: the backup written back into the store.
written=$(records "$store")
sqlite3 "$store" ".timeout 10000" ".restore $copy/store/suite.db"
every_file_opens "$bin/recutil" "$store" "$home" "$empty" > "$work/counts"
restored=$(records "$store")
[ "$restored" -eq "$in_backup" ] || fail "restored $restored records, the backup held $in_backup"
[ "$restored" -le "$written" ] || fail "restored more than was written"
"$bin/recutil" --store "$store" dump "$history" | sort | uniq -c | awk -v n=$((restored / batch)) \
  '$1 != n { bad = 1 } END { exit bad }' || fail "a transaction is not whole after the restore"
sqlite3 "$store" "PRAGMA integrity_check" | grep -qx ok || fail "the restored store is damaged"
echo "ok: $restored records restored of $written written"
