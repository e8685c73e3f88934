#!/bin/sh
# Runs every benchmark of a build once and writes what they measured as
# markdown tables on standard output, each figure beside what it was
# measured against in the same run. Usage: report.sh <build folder>
set -eu
build=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# Google Benchmark's CSV: name, iterations, real time, CPU time, unit,
# bytes/s, items/s, label, error, error message, then the user counters.
run_csv() { b=$1; n=$2; shift 2; "$b" --benchmark_format=csv "$@" 2>/dev/null > "$out/$n.csv"; }
# value <csv> <benchmark name> <column>
value() { awk -F, -v n="\"$2\"" -v c="$3" '$1 == n { print $c; exit }' "$out/$1.csv"; }
# fmt <printf format> <awk expression over a and b> <a> [<b>]
fmt() { awk -v a="$3" -v b="${4:-1}" "BEGIN { printf \"$1\", $2 }"; }

"$build/bench/handover_bench" > "$out/handover.txt"
run_csv "$build/bench/screen_bench" screen
run_csv "$build/bin/formula_bench" formula
run_csv "$build/bin/billingengine_bench" billing
# The record manager and plain SQLite run interleaved, three times each in
# a random order, so that neither side has the quieter moments; the
# medians are reported.
run_csv "$build/bin/posting_bench" posting
run_csv "$build/bin/printrun_bench" printrun
run_csv "$build/bin/users_bench" users
run_csv "$build/bin/recman_bench" recman --benchmark_enable_random_interleaving=true \
  --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
# The server store against plain libpq, on the server SUITE_TEST_SERVER
# names (./suite bench starts one).
server=""
if [ -n "${SUITE_TEST_SERVER:-}" ]; then
  run_csv "$build/bin/recman_server_bench" server --benchmark_enable_random_interleaving=true \
    --benchmark_repetitions=3 --benchmark_report_aggregates_only=true && server=yes
fi

handover=$(sed -n 's/^hand-over .*: \([0-9.]*\) ms each.*/\1/p' "$out/handover.txt")
floor=$(sed -n 's/^floor .*: \([0-9.]*\) ms each.*/\1/p' "$out/handover.txt")

echo "One run of \`./suite bench\` on $(nproc) cores (load average $(cut -d" " -f1 /proc/loadavg) at the start), $(date -u +%Y-%m-%d), RelWithDebInfo build; times are wall-clock."
echo
echo "| what | figure | measured against, in the same run | aim |"
echo "|---|---|---|---|"
echo "| one hand-over: save the session image, exec the next program, restore it (\`handover_bench\`, 200 hand-overs, a full hand-over area) | $handover ms | the floor, \`HOFLOOR\` (a static program that only reads, writes and execs the same image): $floor ms; hand-over / floor $(fmt %.2f a/b "$handover" "$floor") | under 5 ms; within 1.5 times the floor |"
echo "| bytes written to the terminal when one character of a field changes (\`screen_bench\`) | $(fmt %.1f a "$(value screen BM_BytesPerFieldCharacter 11)") bytes | the same change with the cursor standing elsewhere: $(fmt %.1f a "$(value screen BM_BytesPerCharacterAwayFromCursor 11)") bytes | under 64 |"
echo "| billing formulas: 14 formulas over 34 variables evaluated (\`formula_bench\`) | $(fmt %.1f a/1e6 "$(value formula BM_EvaluateFourteenFormulas 7)") million a second | compiling them: $(fmt %.2f a/1e6 "$(value formula BM_CompileFourteenFormulas 7)") million formulas a second | over a million evaluations |"
echo "| a new bill for a job of 100,000 cost transactions: gathering and the 14 formulas (\`billingengine_bench\`) | $(fmt %.0f a/1000 "$(value billing BM_ComputeBill/100000 7)") thousand transactions a second | a job of 1,000 transactions: $(fmt %.0f a/1000 "$(value billing BM_ComputeBill/1000 7)") thousand a second; with detail lines, 100,000: $(fmt %.0f a/1000 "$(value billing BM_ComputeBillWithDetailLines/100000 7)") thousand | |"
echo "| posting 10,000 invoices, one transaction each, to receivables and job cost (\`posting_bench\`) | $(fmt %.2f a/10000 "$(value posting BM_PostInvoices/10000/iterations:1 3)") ms an invoice | the same record writes in plain SQLite transactions, one an invoice: $(fmt %.2f a/10000 "$(value posting BM_PlainSameWrites/10000/iterations:1 3)") ms; posting / plain $(fmt %.2f a/b "$(value posting BM_PostInvoices/10000/iterations:1 3)" "$(value posting BM_PlainSameWrites/10000/iterations:1 3)") | |"
echo "| printing 10,000 invoices to a disk file (\`printrun_bench\`, CPU time) | $(fmt %.3f a/10000 "$(value printrun BM_PrintToDisk/10000/iterations:1 4)") ms an invoice | 1,000 invoices: $(fmt %.3f a/1000 "$(value printrun BM_PrintToDisk/1000/iterations:1 4)") ms an invoice (time grows linearly when the two are alike) | |"
eight=$(value users BM_EightUsersAtOnce/iterations:1/real_time 12); one=$(value users BM_OneUserAlone/iterations:1/real_time 12)
echo "| eight users entering, printing and posting at once, two invoices each (\`users_bench\`) | $(fmt %.0f a "$eight") invoices a minute | one user doing the same work: $(fmt %.0f a "$one") a minute; ratio (eight users / one) $(fmt %.2f a/b "$eight" "$one") | |"
echo
echo "The record manager against plain prepared SQLite statements doing the same work in the same run (\`recman_bench\`; records of 100 bytes with two keys; both sides interleaved in a random order, medians of three runs each):"
echo
echo "| work | record manager | plain SQLite | ratio | a plain SQLite cursor stepping the same index |"
echo "|---|---|---|---|---|"
# per_record <benchmark name> <divisor>: µs a record, from the run $csv
csv=recman
per_record() {
  t=$(value $csv "$1_median" 3); u=$(value $csv "$1_median" 5)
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
  echo "On the server a get next is one statement a record: a batch read ahead could not know of other users' commits without asking the server, which costs the round trip it would save. A write inside a transaction runs under a savepoint sent with it in one round trip; an update also takes and ends the record's lock (session advisory locks), a round trip each."
fi
