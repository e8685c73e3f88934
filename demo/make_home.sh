#!/bin/sh
# Makes the demo installation: its settings, its directory tree and its data
# store. Usage: make_home.sh <source demo folder> <bin folder> <installation folder>
set -eu
src=$1
bin=$2
home=$3

rm -rf "$home"
mkdir -p "$home/store" "$home/users" "$home/printer"
for d in DATA WORK UTIL RESOURCE INIT; do mkdir -p "$home/c/SUITE/$d"; done
cp "$src/suite.toml" "$home/suite.toml"

# Text files of the suite (cost filters, field tables, forms) go in as they are.
if [ -d "$src/files" ]; then
  cp -R "$src/files/." "$home/c/"
fi

# Record-manager files: one description and one record file each.
if [ -d "$src/store" ] && [ -x "$bin/recutil" ]; then
  for desc in "$src"/store/*.desc; do
    [ -e "$desc" ] || continue
    name=$(basename "$desc" .desc)
    loc=$(head -n 1 "$desc" | sed -n 's/^# location: *//p')
    [ -n "$loc" ] || { echo "$desc: first line must be '# location: <DOS path>'" >&2; exit 1; }
    "$bin/recutil" --home "$home" create "$loc" --from "$desc"
    if [ -e "$src/store/$name.rec" ]; then
      "$bin/recutil" --home "$home" load "$loc" "$src/store/$name.rec"
    fi
  done
fi
echo "demo installation ready in $home"
