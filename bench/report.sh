#!/bin/sh
# Runs every benchmark of a build and writes what they measured as
# markdown tables on standard output, each figure beside what it was
# measured against in the same run. Work that waits on the disk is timed
# by the wall clock. A figure and its floor run in turns, several rounds
# each in a random order, so that neither side has the quieter moments;
# the median is reported with the spread (fastest-slowest round).
# Usage: report.sh <build folder>
set -eu
build=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# Google Benchmark's CSV: name, iterations, real time, CPU time, unit,
# bytes/s, items/s, label, error, error message, then the user counters.
# A benchmark that fails ends the report with its name and status.
run_csv() {
  b=$1; n=$2; shift 2
  "$b" --benchmark_format=csv "$@" 2>"$out/$n.err" > "$out/$n.csv" || {
    s=$?; echo "report.sh: $b failed (status $s):" >&2; tail -5 "$out/$n.err" >&2; exit "$s"; }
}
# rounds <n>: the flags of n rounds in a random order, every round kept
rounds() { echo "--benchmark_repetitions=$1 --benchmark_enable_random_interleaving=true"; }
# The rows of <benchmark name> in <csv>, the values of <column> (a number,
# or a counter's name) sorted into v[1..k]; then the awk program given.
rows() {
  awk -F, -v n="\"$2\"" -v c="$3" 'NR == 1 && c !~ /^[0-9]+$/ {
      for (i = 1; i <= NF; ++i) if ($i == "\"" c "\"") c = i }
    NR > 1 && $1 == n { x = $c + 0; for (i = ++k; i > 1 && v[i - 1] > x; --i) v[i] = v[i - 1]; v[i] = x }
    END { if (k) { '"$4"' } }' "$out/$1.csv"
}
# value <csv> <benchmark name> <column>: the median over the rounds
value() { rows "$1" "$2" "$3" 'print k % 2 ? v[(k + 1) / 2] : (v[k / 2] + v[k / 2 + 1]) / 2'; }
# spread <csv> <benchmark name> <column> <printf format> <awk expression over a>:
# the fastest and slowest round as " (lo-hi, n rounds)", each formatted
spread() {
  rows "$1" "$2" "$3" 'a = v[1]; lo = '"$5"'; a = v[k]; hi = '"$5"'; if (lo > hi) { t = lo; lo = hi; hi = t }
    if (k > 1) printf " ('"$4"'-'"$4"', %d rounds)", lo, hi, k'
}
# fmt <printf format> <awk expression over a and b> <a> [<b>]
fmt() { awk -v a="$3" -v b="${4:-1}" "BEGIN { printf \"$1\", $2 }"; }

"$build/bench/handover_bench" > "$out/handover.txt" || {
  echo "report.sh: handover_bench failed:" >&2; tail -5 "$out/handover.txt" >&2; exit 1; }
run_csv "$build/bench/screen_bench" screen
run_csv "$build/bin/formula_bench" formula
run_csv "$build/bin/billingengine_bench" billing
# shellcheck disable=SC2046
run_csv "$build/bin/posting_bench" posting $(rounds 3)
# shellcheck disable=SC2046
run_csv "$build/bin/printrun_bench" printrun $(rounds 3)
# shellcheck disable=SC2046
run_csv "$build/bin/users_bench" users $(rounds 5)
# shellcheck disable=SC2046
run_csv "$build/bin/recman_bench" recman $(rounds 3)
# The durable flushes (fsync, fdatasync) of the suite's programs in one
# more run of one user's work of each size, counted by strace where it is
# installed: flushes_2 and flushes_25.
flushes_2=""; flushes_25=""
if command -v strace >/dev/null 2>&1; then
  for each in 2 25; do
    mkdir "$out/trace-$each"
    if strace -ff -qq -e trace=execve,fsync,fdatasync -o "$out/trace-$each/t" \
        "$build/bin/users_bench" --benchmark_filter="BM_OneUserAlone/$each/" >/dev/null 2>&1; then
      count=$(for f in "$out/trace-$each"/t.*; do
          if grep -qE 'execve\("[^"]*/(TOLVIN|MIVO[A-Z0-9]*|KASPEL)"' "$f"; then
            grep -cE '^f(data)?sync\(.*= 0$' "$f" || true
          fi
        done | awk '{ s += $1 } END { print s + 0 }')
      eval "flushes_$each=\$count"
    fi
  done
fi
# The server store against plain libpq, on the server SUITE_TEST_SERVER
# names (./suite bench starts one).
server=""
if [ -n "${SUITE_TEST_SERVER:-}" ]; then
  # shellcheck disable=SC2046
  run_csv "$build/bin/recman_server_bench" server $(rounds 3)
  server=yes
fi

handover=$(sed -n 's/^hand-over .*: \([0-9.]*\) ms each.*/\1/p' "$out/handover.txt")
handover_spread=$(sed -n 's/^hand-over .*: [0-9.]* ms each (\([0-9.-]*\)) over [0-9]*, median of \([0-9]*\) rounds.*/ (\1, \2 rounds)/p' "$out/handover.txt")
floor=$(sed -n 's/^floor .*: \([0-9.]*\) ms each.*/\1/p' "$out/handover.txt")
floor_spread=$(sed -n 's/^floor .*: [0-9.]* ms each (\([0-9.-]*\)).*/ (\1)/p' "$out/handover.txt")
# ms_each <line start>: the median of that line of handover.txt, and its spread
ms_each() { sed -n "s/^$1: \([0-9.]*\) ms each.*/\1/p" "$out/handover.txt"; }
ms_spread() { sed -n "s/^$1: [0-9.]* ms each (\([0-9.-]*\)).*/ (\1)/p" "$out/handover.txt"; }
open_sqlite=$(ms_each "with the store open (MIVO's five files), SQLite store")
open_sqlite_spread=$(ms_spread "with the store open (MIVO's five files), SQLite store")
open_server=$(ms_each "with the store open (MIVO's five files), server store")
open_server_spread=$(ms_spread "with the store open (MIVO's five files), server store")
post=BM_PostInvoices/10000/iterations:1; post_plain=BM_PlainSameWrites/10000/iterations:1
print=BM_PrintToDisk/10000/iterations:1/real_time; print_plain=BM_PlainSameWork/10000/iterations:1/real_time
print_small=BM_PrintToDisk/1000/iterations:1/real_time
users_name() { echo "BM_$1/$2/iterations:1/real_time"; }
eight_name=$(users_name EightUsersAtOnce 2); one_name=$(users_name OneUserAlone 2)
commits_name=$one_name

echo "One run of \`./suite bench\` on $(nproc) cores (load average $(cut -d" " -f1 /proc/loadavg) at the start), $(date -u +%Y-%m-%d), RelWithDebInfo build; times are wall-clock. Each figure and the floor beside it ran in turns, several rounds each in a random order; the medians are shown, with the fastest and slowest round in brackets."
echo
echo "| what | figure | measured against, in the same run | aim |"
echo "|---|---|---|---|"
echo "| one hand-over: save the session image, exec the next program, restore it (\`handover_bench\`, 200 hand-overs, a full hand-over area) | $handover ms$handover_spread | the floor, \`HOFLOOR\` (a static program that only reads, writes and execs the same image): $floor ms$floor_spread; hand-over / floor $(fmt %.2f a/b "$handover" "$floor") | under 5 ms; within 1.5 times the floor |"
if [ -n "$open_server" ]; then
  echo "| one hand-over with the store on the server: every program of the chain connects to the test server (a Unix socket) and opens MIVO's five files again (\`handover_bench\`, a copy of the demo installation with \`[store] backend = \"postgresql\"\`) | $open_server ms$open_server_spread | the same chain on the SQLite store (a copy of the demo installation): $open_sqlite ms$open_sqlite_spread; server / SQLite $(fmt %.2f a/b "$open_server" "$open_sqlite") | within 2 times the SQLite hand-over |"
elif [ -n "$open_sqlite" ]; then
  echo "| one hand-over with the store open: every program of the chain opens the SQLite store and MIVO's five files again (\`handover_bench\`, a copy of the demo installation) | $open_sqlite ms$open_sqlite_spread | the hand-over above: $handover ms | |"
fi
echo "| bytes written to the terminal when one character of a field changes (\`screen_bench\`) | $(fmt %.1f a "$(value screen BM_BytesPerFieldCharacter 11)") bytes | the same change with the cursor standing elsewhere: $(fmt %.1f a "$(value screen BM_BytesPerCharacterAwayFromCursor 11)") bytes | under 64 |"
echo "| billing formulas: 14 formulas over 34 variables evaluated (\`formula_bench\`) | $(fmt %.1f a/1e6 "$(value formula BM_EvaluateFourteenFormulas 7)") million a second | compiling them: $(fmt %.2f a/1e6 "$(value formula BM_CompileFourteenFormulas 7)") million formulas a second | over a million evaluations |"
echo "| a new bill for a job of 100,000 cost transactions: gathering and the 14 formulas (\`billingengine_bench\`) | $(fmt %.0f a/1000 "$(value billing BM_ComputeBill/100000 7)") thousand transactions a second | a job of 1,000 transactions: $(fmt %.0f a/1000 "$(value billing BM_ComputeBill/1000 7)") thousand a second; with detail lines, 100,000: $(fmt %.0f a/1000 "$(value billing BM_ComputeBillWithDetailLines/100000 7)") thousand | |"
echo "| posting 10,000 invoices, one transaction each, to receivables and job cost (\`posting_bench\`) | $(fmt %.3f a/10000 "$(value posting $post 3)") ms an invoice$(spread posting $post 3 %.3f a/10000) | the same record writes in plain SQLite transactions, one an invoice: $(fmt %.3f a/10000 "$(value posting $post_plain 3)") ms$(spread posting $post_plain 3 %.3f a/10000); posting / plain $(fmt %.2f a/b "$(value posting $post 3)" "$(value posting $post_plain 3)") | within 1.3 times the plain writes |"
echo "| printing 10,000 invoices to a disk file (\`printrun_bench\`) | $(fmt %.3f a/10000 "$(value printrun $print 3)") ms an invoice$(spread printrun $print 3 %.3f a/10000) | the run's own record work in plain SQLite (one durable commit an invoice, its reads, a page written): $(fmt %.3f a/10000 "$(value printrun $print_plain 3)") ms$(spread printrun $print_plain 3 %.3f a/10000); printing / plain $(fmt %.2f a/b "$(value printrun $print 3)" "$(value printrun $print_plain 3)"); 1,000 invoices: $(fmt %.3f a/1000 "$(value printrun $print_small 3)") ms an invoice (time grows linearly when the two are alike) | within 1.3 times the plain work |"
# parts <csv name> <benchmark name>: the time of its entering and of its
# printing and posting, and the invoice numbers its print runs gave
parts() {
  echo "entering $(fmt %.0f a "$(value "$1" "$2" entering_ms)") ms, printing and posting $(fmt %.0f a "$(value "$1" "$2" printing_posting_ms)") ms; the print runs gave $(fmt %.0f a "$(value "$1" "$2" invoices_printed)") invoice numbers"
}
commits=$(value users "$commits_name" commits_a_second)
written=$(value users "$commits_name" written_wal_commits_a_second)
# floor <invoices each>: the commit floor's text for that size; sets
# commit_rate (invoices a minute one writer at a time could finish, ""
# without a count of the flushes).
floor() {
  n=$(eval echo "\${flushes_$1:-}")
  floor_text="the disk's durable commits (plain SQLite, one row each): $(fmt %.0f a "$commits") a second$(spread users "$commits_name" commits_a_second %.0f a)"
  commit_rate=""
  if [ -n "$n" ]; then
    per_invoice=$(fmt %.1f "a / (8 * $1)" "$n")
    commit_rate=$(fmt %.0f "a * 60 / b" "$commits" "$per_invoice")
    floor_text="$floor_text, and one user's programs make $per_invoice durable flushes (\`fsync\`) an invoice at this size (counted by \`strace\` in one more run of one user), so one writer at a time could finish at most $commit_rate invoices a minute"
    written_rate=$(fmt %.0f "a * 60 / b" "$written" "$per_invoice")
    floor_text="$floor_text; on a WAL already written, where a commit writes over frames on the disk (as the store's WAL after its first checkpoint), plain SQLite makes $(fmt %.0f a "$written") a second$(spread users "$commits_name" written_wal_commits_a_second %.0f a), which would allow $written_rate a minute"
  fi
}
# users_row <invoices each> <how many in words>
users_row() {
  e=$(users_name EightUsersAtOnce "$1"); o=$(users_name OneUserAlone "$1")
  eight=$(value users "$e" invoices_a_minute); one=$(value users "$o" invoices_a_minute)
  floor "$1"
  of_floor=""
  if [ -n "$commit_rate" ]; then
    of_floor="; eight users / the commit floor's rate $(fmt %.2f a/b "$eight" "$commit_rate") (on a written WAL $(fmt %.2f a/b "$eight" "$written_rate"))"
  fi
  # What printing and posting one run and one writer at a time leave room for.
  one_entering=$(value users "$o" entering_ms); one_printing=$(value users "$o" printing_posting_ms)
  serial="; were the eight users' printing and posting as quick as one user's, and their entering took no time, they would reach $(fmt %.2f "(a + b) / b" "$one_entering" "$one_printing") times one user (one user's whole time over its printing and posting)"
  echo "| eight users entering, printing and posting at once, $2 invoices each (\`users_bench\`) | $(fmt %.0f a "$eight") invoices a minute$(spread users "$e" invoices_a_minute %.0f a); $(parts users "$e") for $(fmt %.0f a "$(value users "$e" invoices)") invoices | one user doing the same work: $(fmt %.0f a "$one") a minute$(spread users "$o" invoices_a_minute %.0f a); $(parts users "$o"); ratio (eight users / one) $(fmt %.2f a/b "$eight" "$one")$serial; $floor_text$of_floor | eight users at least 4 times one user, or two thirds of the commit floor's rate |"
}
users_row 2 two
users_row 25 twenty-five
eight=$(value users "$eight_name" invoices_a_minute); one=$(value users "$one_name" invoices_a_minute)
if [ -n "$server" ]; then
  server_eight_name=$(users_name EightUsersOnTheServer 2); server_one_name=$(users_name OneUserOnTheServer 2)
  server_eight=$(value users "$server_eight_name" invoices_a_minute); server_one=$(value users "$server_one_name" invoices_a_minute)
  echo "| the same on the server store: eight users at once, two invoices each, the installation's store on the test server (a Unix socket) (\`users_bench\`) | $(fmt %.0f a "$server_eight") invoices a minute$(spread users "$server_eight_name" invoices_a_minute %.0f a) | one user on the server store: $(fmt %.0f a "$server_one") a minute$(spread users "$server_one_name" invoices_a_minute %.0f a); ratio (eight users / one) $(fmt %.2f a/b "$server_eight" "$server_one"); server / SQLite store in the same run: eight users $(fmt %.2f a/b "$server_eight" "$eight"), one user $(fmt %.2f a/b "$server_one" "$one") | |"
fi
echo
echo "What bounds the eight users. Entering: each invoice is two durable commits (the TRANS counter's step when the header is left, then the save); the store takes one writer at a time, and each writer flushes its commit after its turn; one flush runs at a time, and the writers whose commits came while it ran wait for it and share the next one. Printing: one run numbers invoices at a time, and each prints every invoice not yet posted, so a run that starts before a posting run has taken the invoices another run printed prints them again, under new numbers (the numbers the runs gave, against the invoices entered). Posting goes one writer at a time as well: printing and posting, one invoice and one flush at a time with no other writer's commit to share a flush with, are what keeps the eight users far from the written WAL's rate. They also bound the ratio to one user: the eight users print and post the same invoices as one user does, one numbering run and one writer at a time, so their printing and posting take about as long as one user's or longer, and were that all they did they would reach only the ratio the row gives (one user's whole time over its printing and posting). With two invoices each, the programs' starts weigh most: eight menus, each starting its entry, print and posting programs, where one user starts each once. The runs write no screen images (the record of each screen the tests read)."
echo
echo "The record manager against plain prepared SQLite statements doing the same work in the same run (\`recman_bench\`; records of 100 bytes with two keys; both sides interleaved in a random order, medians of three rounds each):"
echo
echo "| work | record manager | plain SQLite | ratio | a plain SQLite cursor stepping the same index |"
echo "|---|---|---|---|---|"
# per_record <benchmark name> <divisor>: µs a record, from the run $csv
csv=recman
per_record() {
  t=$(value $csv "$1" 3); u=$(awk -F, -v n="\"$1\"" '$1 == n { print $5; exit }' "$out/$csv.csv")
  fmt %.6f "a * (b == \"ms\" ? 1000 : 0.001) / $2" "$t" "$u"
}
# row <what> <recman name> <plain name> <divisor to µs per record> [<cursor name>]
row() {
  r=$(per_record "$2" "$4"); p=$(per_record "$3" "$4")
  cursor=""
  if [ -n "${5:-}" ]; then
    c=$(per_record "$5" "$4")
    cursor="$(fmt %.2f a "$c") µs; record manager / cursor $(fmt %.2f a/b "$r" "$c")"
  fi
  echo "| $1 | $(fmt %.2f a "$r") µs | $(fmt %.2f a "$p") µs | $(fmt %.2f a/b "$r" "$p") | $cursor |"
}
row "get equal" RecmanGetEqual PlainGetEqual 1
for n in 1000 10000 100000; do
  row "get next over a scan of $n records, per record (plain: a seek a record)" "RecmanScan/$n" "PlainSeekScan/$n" "$n" "PlainCursorScan/$n"
done
row "insert, one transaction each" RecmanInsert/1 PlainInsert/1 1
row "insert, 1,000 a transaction, per record" RecmanInsert/1000 PlainInsert/1000 1
row "read and update, one transaction each" RecmanUpdate/1 PlainUpdate/1 1
row "read and update, 1,000 a transaction, per record" RecmanUpdate/1000 PlainUpdate/1000 1
echo
gathering=$(fmt %.2f "1e6 / a" "$(value billing BM_ComputeBill/100000 7)")
echo "Get next reads the records after the current one in batches and hands them out while nothing was written to the store; no read transaction outlives a call, so the WAL can be checkpointed during key waits and hand-overs, and a change by anyone between two calls is seen as by a fresh seek. Writes include the turn in the writers' queue. In the same run the billing engine's bill over 100,000 transactions (\`billingengine_bench\`) took $gathering µs a transaction."
if [ -n "$server" ]; then
  csv=server
  echo
  echo "The record manager on the server store against plain libpq prepared statements doing the same work on the same kind of table in the same database, in the same run (\`recman_server_bench\`; the test server on a Unix socket; a file of 10,000 records of 100 bytes with two keys; interleaved, medians of three runs each; aim: within 1.3 times plain):"
  echo
  echo "| work | record manager | plain libpq | ratio | |"
  echo "|---|---|---|---|---|"
  row "get equal" RecmanGetEqual PlainGetEqual 1
  row "get next over a scan of 1000 records, per record (plain: a seek a record)" RecmanScan/1000 PlainSeekScan/1000 1000
  row "insert, one transaction each" RecmanInsert/1 PlainInsert/1 1
  row "insert, 1,000 a transaction, per record" RecmanInsert/1000 PlainInsert/1000 1
  row "read and update, one transaction each" RecmanUpdate/1 PlainUpdate/1 1
  row "read and update, 1,000 a transaction, per record" RecmanUpdate/1000 PlainUpdate/1000 1
  echo
  if [ -n "$open_server" ]; then
    echo "A hand-over on the server store costs what a program's start costs there: the run-time loads libpq with the libraries it needs (TLS, Kerberos, LDAP), the server starts a process for the new connection, and the store's settings, the open files and their locks take a round trip each."
    echo
  fi
  echo "On the server a get next is one statement a record: a batch read ahead could not know of other users' commits without asking the server, which costs the round trip it would save. A write inside a transaction runs under a savepoint sent with it in one round trip; an update also takes and ends the record's lock (session advisory locks), a round trip each."
fi
