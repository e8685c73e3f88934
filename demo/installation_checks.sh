# Checks the installation tests share; sourced by them.

fail() { echo "FAIL: $*" >&2; exit 1; }

# every_file_opens <recutil> <store> <home> <folder of .desc files>
# Each file the descriptions name opens in the store; prints
# "<location> <record count>" a line.
every_file_opens() {
  found=0
  for desc in "$4"/*.desc; do
    loc=$(head -n 1 "$desc" | sed -n 's/^# location: *//p')
    out=$("$1" --store "$2" --home "$3" stat "$3/$loc") || fail "$loc does not open"
    echo "$loc $(echo "$out" | sed -n 's/^records //p')"
    found=1
  done
  [ "$found" -eq 1 ] || fail "no file descriptions in $4"
}
