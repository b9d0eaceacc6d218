#!/usr/bin/env bash
# Benchmark of the script name index: generated program folders of 1,000,
# 5,000 and 20,000 nodes with 300 mailboxes (3 per cent of the PLAY MESSAGE
# targets typed but never entered, so without a key map), timing
#   - the rebuild (the walk and the scan for unreached nodes),
#   - one key click in the node editor (save and re-index; also a PLAY
#     MESSAGE key into a child and Back),
#   - the console's start-up to the main window's first paint,
# against a floor that reads the same node files in a plain loop, in the same
# run. Prints the times and the ratio rebuild / floor at 5,000 nodes.
# Targets at 5,000 nodes: ratio <= 3, a key click < 50 ms, start-up < 0.3 s;
# 20,000 nodes at most 5 times the 5,000.
#
#   BUILD_DIR   build tree (default ./build)
#   BENCH_DIR   where the program folders are made (default /tmp/kalw-bench)
#   RUNS        timings of each kind; the median is taken (default 9)
#   SIZES       node counts (default "1000 5000 20000")
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$here/build}
work=${BENCH_DIR:-/tmp/kalw-bench}
runs=${RUNS:-9}
sizes=${SIZES:-1000 5000 20000}
bench=$build/bin/bench_scriptindex
export QT_QPA_PLATFORM=offscreen

[ -x "$bench" ] || { echo "build first: $bench is missing" >&2; exit 1; }
# The start-up takes the console's single-copy name on a session bus.
if [ -z "${CALLORA_BENCH_BUS:-}" ]; then
  CALLORA_BENCH_BUS=1 exec dbus-run-session -- "$0" "$@"
fi

median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
value() { sed -n "s/^$1=//p" <<<"$2"; }

declare -A rebuild floor click startup
for n in $sizes; do
  folder=$work/n$n
  if [ ! -f "$folder/.complete" ]; then
    "$bench" --make "$folder" "$n" 300 >/dev/null
    touch "$folder/.complete"
  fi
  out=$("$bench" --index "$folder" "$runs" 2>/dev/null)
  starts=()
  for r in $(seq 1 "$runs"); do
    t0=$(date +%s%N)
    line=$("$bench" --startup "$folder" 2>/dev/null | grep '^painted_ns=')
    starts+=($(((${line#painted_ns=} - t0) / 1000)))
  done
  start_us=$(printf '%s\n' "${starts[@]}" | median)
  floor[$n]=$(value floor_ms "$out")
  rebuild[$n]=$(value rebuild_ms "$out")
  click[$n]=$(value click_ms "$out")
  startup[$n]=$(awk -v u="$start_us" 'BEGIN { printf "%.1f", u / 1000 }')
  printf '%6d nodes (%s): floor %s ms, rebuild %s ms, key click %s ms, descend %s ms, back %s ms, start-up %s ms\n' \
    "$n" "$(head -1 <<<"$out")" "${floor[$n]}" "${rebuild[$n]}" "${click[$n]}" \
    "$(value descend_ms "$out")" "$(value back_ms "$out")" "${startup[$n]}"
done

echo
if [ -n "${rebuild[5000]:-}" ]; then
  awk -v r="${rebuild[5000]}" -v f="${floor[5000]}" \
    'BEGIN { printf "ratio rebuild/floor at 5000 nodes: %.2f (target <= 3)\n", r / f }'
  echo "key click at 5000 nodes: ${click[5000]} ms (target < 50)"
  echo "start-up at 5000 nodes: ${startup[5000]} ms (target < 300)"
  if [ -n "${rebuild[20000]:-}" ]; then
    awk -v a="${rebuild[20000]}" -v b="${rebuild[5000]}" -v c="${click[20000]}" \
      -v d="${click[5000]}" -v e="${startup[20000]}" -v f="${startup[5000]}" 'BEGIN {
        printf "20000 / 5000 nodes: rebuild %.2f, key click %.2f, start-up %.2f (target <= 5)\n",
          a / b, c / d, e / f }'
  fi
fi
