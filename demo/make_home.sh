#!/bin/sh
# Makes the demo installation: its settings, its directory tree and its data
# store. Usage:
#   make_home.sh [--replace] <source demo folder> <bin folder> <installation folder> [<generated store folder>]
# The generated store folder is what demo_gen made from company.toml.
#
# An installation that is already there is kept as it is: its store may hold
# what users entered. Only --replace removes it first, and says so.
set -eu
replace=false
if [ "${1:-}" = "--replace" ]; then replace=true; shift; fi
src=$1
bin=$2
home=$3
gen=${4:-}

if [ -e "$home/suite.toml" ] || [ -e "$home/store" ]; then
  if [ "$replace" = false ]; then
    echo "demo installation kept in $home (./suite demo-reset makes it afresh from the demo sources)"
    exit 0
  fi
  echo "removing the installation in $home: its settings, its data store and every user's files"
fi
rm -rf "$home"
mkdir -p "$home/store" "$home/users" "$home/printer"
for d in DATA WORK UTIL RESOURCE INIT; do mkdir -p "$home/c/SUITE/$d"; done
cp "$src/suite.toml" "$home/suite.toml"

# Text files of the suite (cost filters, field tables, forms) go in as they are.
if [ -d "$src/files" ]; then
  cp -R "$src/files/." "$home/c/"
fi

# Record-manager files: a description and, when there is one, a record
# file each. The description's first line names the file's place below the
# installation ("# location: c/SUITE/DATA/ARCUST"); the rest is recutil's
# description ("length 40 key 1+6 ..."). A record file holds one record a
# line, as text (blank-padded) or, from demo_gen, in hex.
load_folder() {
  for desc in "$1"/*.desc; do
    [ -e "$desc" ] || continue
    name=$(basename "$desc" .desc)
    loc=$(head -n 1 "$desc" | sed -n 's/^# location: *//p')
    [ -n "$loc" ] || { echo "$desc: first line must be '# location: <place>'" >&2; exit 1; }
    # shellcheck disable=SC2046
    "$bin/recutil" --store "$home/store/suite.db" create "$home/$loc" $(tail -n +2 "$desc")
    if [ -e "$1/$name.rec" ]; then
      "$bin/recutil" --store "$home/store/suite.db" load $2 "$home/$loc" "$1/$name.rec"
    fi
  done
}
[ -n "$gen" ] && load_folder "$gen" --hex
[ -d "$src/store" ] && load_folder "$src/store" --pad

# Zoom definitions: each readable description in zoom/ becomes a ".ZDF"
# file of the RESOURCE directory.
for zoom in "$src"/zoom/*.zoom; do
  [ -e "$zoom" ] || continue
  name=$(basename "$zoom" .zoom)
  zdf="$home/c/SUITE/RESOURCE/$name.ZDF"
  "$bin/zdfutil" "$zoom" "$home/store/$name.zdf.rec"
  "$bin/recutil" --store "$home/store/suite.db" create "$zdf" length 1008 key 1+21
  "$bin/recutil" --store "$home/store/suite.db" load "$zdf" "$home/store/$name.zdf.rec"
  rm -f "$home/store/$name.zdf.rec"
done
echo "demo installation ready in $home"
