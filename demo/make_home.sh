#!/bin/sh
# Makes an installation: its settings, its directory tree and its data
# store. Usage:
#   make_home.sh [--replace | --new [--company <file>] [--server <connection>]] <source demo folder> <bin folder> <installation folder> [<generated store folder>]
#   make_home.sh --help
# The generated store folder is what demo_gen wrote: the demo company's
# files from company.toml, or with --empty every file of the system empty.
#
# Without --new it makes the demo installation. One that is already there
# is kept as it is: its store may hold what users entered. Only --replace
# removes it first, and says so.
#
# --new makes an installation of one's own: the demo's settings with the
# program table pointing at <bin folder>, the directory tree, every file of
# the generated store folder (demo_gen --empty) and the zoom definitions;
# none of the demo company's data. It refuses a folder that already holds
# an installation and removes nothing. With --server the store is made on
# the PostgreSQL server the connection names (a libpq URI or key=value
# list), which must hold no store's files yet, and suite.toml reaches it.
# With --company it then loads the company's description
# (demo/company-format.md) into it; a description that does not fit its
# layouts is refused before anything is made.
set -eu
mode=demo
case "${1:-}" in
  --help|-h) sed -n '2,/^set -eu/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
  --replace) mode=replace; shift ;;
  --new) mode=new; shift ;;
esac
company="" server=""
while [ "$mode" = new ]; do
  case "${1:-}" in
    --company) company=$2; shift 2 ;;
    --server) server=$2; shift 2 ;;
    *) break ;;
  esac
done
src=$1
bin=$(cd "$2" && pwd)
home=$3
gen=${4:-}

if [ -e "$home/suite.toml" ] || [ -e "$home/store" ]; then
  case $mode in
    demo)
      echo "demo installation kept in $home (./suite demo-reset makes it afresh from the demo sources)"
      exit 0 ;;
    new)
      echo "$home already holds an installation; nothing was changed" >&2
      exit 1 ;;
  esac
  . "$(dirname "$0")/in_use.sh"
  refuse_in_use "$home" "Making the demo installation afresh"
  echo "removing the installation in $home: its settings, its data store and every user's files"
fi
company_load=$bin/../tools/company_load
if [ -n "$company" ]; then
  "$company_load" --check "$company" || { echo "no installation was made in $home" >&2; exit 1; }
fi
if [ -n "$server" ]; then
  listed=$("$bin/recutil" --store "$server" list 2>/dev/null || true)
  if [ -n "$listed" ]; then
    echo "the server's store already holds files; nothing was changed" >&2
    exit 1
  fi
  table=$("$bin/recutil" --store "$server" settings) || exit 1
fi
[ "$mode" = new ] || rm -rf "$home"
store=${server:-$home/store/suite.db}
mkdir -p "$home/store" "$home/users" "$home/printer"
for d in DATA WORK UTIL RESOURCE INIT; do mkdir -p "$home/c/SUITE/$d"; done
# The program table names the programs by their folder's full path, so
# that a copy of the installation elsewhere finds them too.
if [ "$mode" = new ]; then
  { echo "# Settings of the installation made by ./suite new-installation from the"
    echo "# demo's settings; set the dictionary owner name of your own below."
    sed "s|^bin = .*|bin = \"$bin\"|" "$src/suite.toml"
  } > "$home/suite.toml"
  if [ -n "$server" ]; then
    sed -i 's|^\[store\]$|[store]\nbackend = "postgresql"|' "$home/suite.toml"
    printf '\n# The data store'"'"'s server (no password here: see the README).\n%s\n' "$table" \
      >> "$home/suite.toml"
  fi
else
  sed "s|^bin = .*|bin = \"$bin\"|" "$src/suite.toml" > "$home/suite.toml"
fi

# Text files of the demo company (cost filters, field tables, forms) go in
# as they are.
if [ "$mode" != new ] && [ -d "$src/files" ]; then
  cp -R "$src/files/." "$home/c/"
fi

# The field tables the suite ships (the holding file editor's ARM001.DAT)
# go into the current directory, C:\SUITE; one already there is kept.
for table in "$src"/fieldtables/*.DAT; do
  [ -e "$table" ] || continue
  [ -e "$home/c/SUITE/$(basename "$table")" ] || cp "$table" "$home/c/SUITE/"
done

# Record-manager files: a description and, when there is one, a record
# file each. The description's first line names the file's place below the
# installation ("# location: c/SUITE/DATA/ARCUST"); the rest is recutil's
# description ("length 40 key 1+6 ..."). A record file holds one record a
# line, as text (blank-padded) or, from demo_gen, in hex.
files=0
records=0
loaded() {  # loaded <record file>: counts what went in
  files=$((files + 1))
  records=$((records + $(wc -l < "$1")))
}
load_folder() {
  for desc in "$1"/*.desc; do
    [ -e "$desc" ] || continue
    name=$(basename "$desc" .desc)
    loc=$(head -n 1 "$desc" | sed -n 's/^# location: *//p')
    [ -n "$loc" ] || { echo "$desc: first line must be '# location: <place>'" >&2; exit 1; }
    # shellcheck disable=SC2046
    "$bin/recutil" --store "$store" --home "$home" create "$home/$loc" $(tail -n +2 "$desc")
    if [ -e "$1/$name.rec" ]; then
      "$bin/recutil" --store "$store" --home "$home" load $2 "$home/$loc" "$1/$name.rec" >/dev/null
      loaded "$1/$name.rec"
    fi
  done
}
[ -n "$gen" ] && load_folder "$gen" --hex
[ "$mode" != new ] && [ -d "$src/store" ] && load_folder "$src/store" --pad

# Zoom definitions: each readable description in zoom/ becomes a ".ZDF"
# file of the RESOURCE directory.
for zoom in "$src"/zoom/*.zoom; do
  [ -e "$zoom" ] || continue
  name=$(basename "$zoom" .zoom)
  zdf="$home/c/SUITE/RESOURCE/$name.ZDF"
  "$bin/zdfutil" "$zoom" "$home/store/$name.zdf.rec"
  "$bin/recutil" --store "$store" --home "$home" create "$zdf" length 1008 key 1+21
  "$bin/recutil" --store "$store" --home "$home" load "$zdf" "$home/store/$name.zdf.rec" >/dev/null
  loaded "$home/store/$name.zdf.rec"
  rm -f "$home/store/$name.zdf.rec"
done
if [ "$mode" = new ]; then what="installation"; else what="demo installation"; fi
echo "$what ready in $home: $records records in $files files"
[ -z "$company" ] || "$company_load" "$home" "$company"
