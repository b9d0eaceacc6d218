#!/usr/bin/env bash
# Benchmark of the mailbox list: a program folder of 300 mailboxes of 40
# files each (and one of 3000), the mailbox list's build against
#   find FOLDER -printf '%p %s\n'
# listing the same tree with sizes in the same run. Prints both times (the
# median of RUNS) and their ratio, and how 3000 mailboxes compare with 300.
# Targets: ratio <= 3; 3000 mailboxes at most 12 times 300.
#
#   BUILD_DIR   build tree (default ./build)
#   BENCH_DIR   where the folders are made (default /tmp/callora-bench)
#   RUNS        builds of each kind; the median is compared (default 5)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$here/build}
work=${BENCH_DIR:-/tmp/callora-bench}
runs=${RUNS:-5}
bench=$build/bin/bench_mailboxes
export QT_QPA_PLATFORM=offscreen

[ -x "$bench" ] || { echo "build first: $bench is missing" >&2; exit 1; }

median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
now_us() { date +%s%6N; }

measure() { # folder -> "ours_us find_us"
  local folder=$1 ours=() refs=()
  # Both sides read from the cache.
  find "$folder" -printf '%p %s\n' > /dev/null
  for r in $(seq 1 "$runs"); do
    local line t0 t1
    line=$("$bench" "$folder" 2>/dev/null | grep '^build')
    ours+=($(sed 's/.*wall_us=\([0-9]*\).*/\1/' <<<"$line"))
    t0=$(now_us)
    find "$folder" -printf '%p %s\n' > /dev/null
    t1=$(now_us)
    refs+=($((t1 - t0)))
  done
  echo "$(printf '%s\n' "${ours[@]}" | median) $(printf '%s\n' "${refs[@]}" | median)"
}

for n in 300 3000; do
  folder=$work/mbx$n
  if [ ! -f "$folder/.complete" ]; then
    rm -rf "$folder"
    mkdir -p "$folder"
    "$bench" --make "$folder" "$n"
    touch "$folder/.complete"
  fi
done

read -r ours300 find300 < <(measure "$work/mbx300")
read -r ours3000 find3000 < <(measure "$work/mbx3000")
ratio=$(awk -v a="$ours300" -v b="$find300" 'BEGIN { printf "%.2f", a / b }')
ratio3000=$(awk -v a="$ours3000" -v b="$find3000" 'BEGIN { printf "%.2f", a / b }')
growth=$(awk -v a="$ours3000" -v b="$ours300" 'BEGIN { printf "%.2f", a / b }')
echo "300 mailboxes x 40 files: list build ${ours300} us, find ${find300} us, ratio ${ratio}"
echo "3000 mailboxes x 40 files: list build ${ours3000} us, find ${find3000} us, ratio ${ratio3000}"
echo "3000 against 300: ${growth} times (target at most 12)"
awk -v r="$ratio" -v g="$growth" 'BEGIN { exit !(r <= 3 && g <= 12) }' \
  && echo "targets met" || { echo "targets missed"; exit 1; }
