#!/bin/sh
# Two logins on one shared installation enter, print and post at once,
# each in a folder of their own. Run as two users the test makes (and
# removes) in a group of its own, through setpriv: root passes every
# permission check, so the programs must not run as root. Skipped (77)
# where the test is not root or useradd or setpriv are missing.
# Usage: share_test.sh <source demo folder> <bin folder> <empty store folder>
set -eu
src=$1
bin=$(cd "$2" && pwd)
empty=$3
[ "$(id -u)" -eq 0 ] || { echo "skipped: only root can make the test's users"; exit 77; }
for tool in useradd userdel groupadd groupdel setpriv; do
  command -v "$tool" >/dev/null || { echo "skipped: no $tool here"; exit 77; }
done
. "$src/installation_checks.sh"
tag=st$$
group=${tag}g
work=$(mktemp -d)
cleanup() {
  for u in ${tag}a ${tag}b; do userdel "$u" 2>/dev/null || true; done
  groupdel "$group" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
groupadd "$group"
for u in ${tag}a ${tag}b; do useradd -M -N -g "$group" -d /nonexistent -s /bin/sh "$u"; done
chmod 0755 "$work"
# The logins run the programs from a folder they can reach: the build's own
# may lie in a folder closed to them (a clone in a private folder).
mkdir "$work/bin" "$work/tools"
for p in TOLVIN MERKAS KASPEL GALVER GALVER1 DOBRELAS MIVO MIVOBILL MIVOMNT MIVOIVPT MIVOIVP1 MIVOIVP2 \
    MIVOIVP3 MIVOPOST TEKAMNT DURAENT recutil zdfutil; do
  cp "$bin/$p" "$work/bin/"
done
cp "$bin/../tools/company_load" "$work/tools/"
bin=$work/bin
home=$work/shared
"$src/make_home.sh" --new --company "$src/company-start.toml" "$src" "$bin" "$home" "$empty" >/dev/null
# Users at once wait out each other's record locks (the TRANS counter).
sed -i 's/^retry_limit = 3$/retry_limit = 5000/' "$home/suite.toml"
"$src/share_home.sh" "$home" "$group" >/dev/null
grep -q '^group_shared = true$' "$home/suite.toml" || fail "group_shared was not set"

# Each user enters an invoice for JOB001 GENL, prints to a disk file of
# their own and posts, both at once.
as() {  # as <user> <command...>
  u=$1; shift
  setpriv --reuid="$u" --regid="$group" --init-groups env HOME="$work" USER="$u" "$@"
}
for u in ${tag}a ${tag}b; do
  mkdir "$work/$u" && chown "$u:$group" "$work/$u" && chmod 0700 "$work/$u"
  printf '%s' "1JOB001GENL<Enter><Enter><Enter><Enter>040196040196010196033196<F1><Esc><Esc>" > "$work/$u.enter"
  printf '%s' "3<Enter><Enter><Enter><Enter><Enter><Down><Down><Enter>$u<Enter><Home><Esc><End><Enter><Esc>" \
    > "$work/$u.post"
done
chmod 0644 "$work"/*.enter "$work"/*.post
menu() {  # menu <user> <step>: the user's menu runs the step's keys
  as "$1" env SUITE_HOME="$home" SUITE_KEYS="$work/$1.$2" SUITE_SCREEN="$work/$1/$2.screen" \
    TMPDIR="$work/$1" timeout 300 "$bin/TOLVIN" > "$work/$1.$2.out" 2>&1
}
told() { cat "$work/$1.$2.out" "$work/$1/$2.screen" 2>/dev/null; }
menu ${tag}a enter & a=$!
menu ${tag}b enter & b=$!
wait $a || fail "the first user's entry ended with status $?: $(told ${tag}a enter)"
wait $b || fail "the second user's entry ended with status $?: $(told ${tag}b enter)"
# Printing and posting at once, a run may meet invoices the other run
# posted meanwhile and stop at its message; whatever is left unposted,
# the first user prints and posts afterwards.
menu ${tag}a post & a=$!
menu ${tag}b post & b=$!
wait $a || true
wait $b || true
for u in ${tag}a ${tag}b; do
  case $(told "$u" post) in
    *"Permission denied"*|*"printer has indicated an error"*|*"Cannot "*) fail "$u could not print: $(told "$u" post)" ;;
  esac
done
sed "s/${tag}a<Enter>/REST<Enter>/" "$work/${tag}a.post" > "$work/${tag}a.rest"
chmod 0644 "$work/${tag}a.rest"
menu ${tag}a rest || true

for u in ${tag}a ${tag}b; do
  folder=$home/users/$u
  [ -d "$folder" ] || fail "$u's folder was not made"
  [ "$(stat -c '%U %a' "$folder")" = "$u 700" ] || fail "$u's folder is $(stat -c '%U %a' "$folder")"
done
recutil() { as ${tag}a "$bin/recutil" --store "$home/store/suite.db" "$@"; }
[ "$(recutil stat "$home/c/SUITE/DATA/MIVOHDR" | sed -n 's/^records //p')" -eq 0 ] ||
  fail "not every invoice was posted"
recutil dump "$home/c/SUITE/DATA/AROPEN" > "$work/aropen"
[ "$(wc -l < "$work/aropen")" -eq 4 ] && [ "$(cut -c1-5 "$work/aropen" | sort -u | wc -l)" -eq 4 ] ||
  fail "the two invoices and their retentions are not each once in receivables: $(cat "$work/aropen")"
# Every invoice printed once or more, each run's disk file its own.
upper=$(echo "$tag" | tr a-z A-Z)
cat "$home/c/SUITE/UTIL/${upper}A.OUT" "$home/c/SUITE/UTIL/${upper}B.OUT" "$home/c/SUITE/UTIL/REST.OUT" 2>/dev/null |
  grep -q 'FIRST CUSTOMER INC' ||
  fail "nothing was printed: $(ls -l "$home/c/SUITE/UTIL")"
# What the users made in the shared folders the others of the group may
# write: the printed files, the store's journal and lock files.
made=$(find "$home/c" "$home/printer" "$home/store" -type f ! -perm -g+rw)
[ -z "$made" ] || fail "files of the shared folders the group cannot write: $made"
echo ok
