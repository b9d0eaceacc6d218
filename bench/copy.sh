#!/usr/bin/env bash
# Benchmark of the browser's copy routine: 200 files of 2 MB and one of
# 1 GB copied into another folder of the same file system through
# CopyOneFile and through cp, in the same run, taking turns. Prints both
# wall times (medians), and the ratio. Target: ratio <= 1.2.
#
#   BUILD_DIR   build tree (default ./build)
#   BENCH_DIR   where the files are made (default /tmp/pixoria-copy-bench)
#   RUNS        copies of each kind; the median is compared (default 5)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$here/build}
work=${BENCH_DIR:-/tmp/pixoria-copy-bench}
runs=${RUNS:-5}
bench=$build/bin/bench_copy
src=$work/source
export QT_QPA_PLATFORM=offscreen

[ -x "$bench" ] || { echo "build first: $bench is missing" >&2; exit 1; }

if [ ! -f "$src/.complete" ]; then
  echo "making 200 files of 2 MB and one of 1 GB in $src ..."
  rm -rf "$src"
  mkdir -p "$src"
  for n in $(seq -w 1 200); do
    head -c 2097152 /dev/urandom > "$src/photo$n.jpg"
  done
  head -c 1073741824 /dev/urandom > "$src/scan.tif"
  touch "$src/.complete"
fi
echo "source: $(ls "$src" | wc -l) files, $(du -sh "$src" | cut -f1)"
# Both sides read from the page cache.
cat "$src"/* > /dev/null

now_ms() { date +%s%3N; }
median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }

cp_times=()
our_times=()
for r in $(seq 1 "$runs"); do
  for side in cp ours; do
    # Whoever goes second would otherwise also pay for the first one's
    # writing back.
    rm -rf "$work/target-cp" "$work/target-ours"
    sync
    if [ "$side" = cp ]; then
      mkdir -p "$work/target-cp"
      t0=$(now_ms)
      cp "$src"/* "$work/target-cp/"
      t1=$(now_ms)
      cp_times+=($((t1 - t0)))
    else
      line=$("$bench" "$src" "$work/target-ours")
      our_times+=($(sed 's/.*wall_ms=\([0-9]*\).*/\1/' <<<"$line"))
    fi
  done
  echo "run $r: cp ${cp_times[-1]} ms; browser ${our_times[-1]} ms"
done
cmp -s "$src/scan.tif" "$work/target-ours/scan.tif" || { echo "copy differs" >&2; exit 1; }
rm -rf "$work/target-cp" "$work/target-ours"
ref=$(printf '%s\n' "${cp_times[@]}" | median)
ours=$(printf '%s\n' "${our_times[@]}" | median)
echo
echo "cp median: $ref ms"
echo "browser copy median: $ours ms"
awk -v a="$ours" -v b="$ref" 'BEGIN { printf "ratio browser/cp: %.2f (target <= 1.2)\n", a / b }'
