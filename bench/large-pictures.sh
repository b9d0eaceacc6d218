#!/usr/bin/env bash
# Benchmark of the thumbnail build on large pictures: 150 PNG pictures of
# 4000x3000 (screenshots) and 50 TIFF pages of 5000x7000 (scans), each
# folder built by the browser into its list view against
#   ls | xargs -P $(nproc) -n 10 vipsthumbnail -s 70x70!
# on the same folder in the same run; then one PNG of 9999x9999 alone.
# Prints both times, the browser's peak memory and the ratio.
# Targets: ratio <= 1.0 and peak < 250 MiB for each folder; the 9999x9999
# PNG under 100 MiB.
#
#   BUILD_DIR   build tree (default ./build)
#   BENCH_DIR   where the pictures are made (default /tmp/pixoria-large)
#   RUNS        builds of each kind; the median is compared (default 3)
#   KEEP=1      keep the pictures for the next run (else they are deleted)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$here/build}
work=${BENCH_DIR:-/tmp/pixoria-large}
runs=${RUNS:-3}
bench=$build/bin/bench_thumbnails
export QT_QPA_PLATFORM=offscreen

[ -x "$bench" ] || { echo "build first: $bench is missing" >&2; exit 1; }
command -v vipsthumbnail >/dev/null || { echo "vipsthumbnail missing (libvips-tools)" >&2; exit 1; }
command -v gm >/dev/null || { echo "gm missing (graphicsmagick)" >&2; exit 1; }

make_set() { # folder count size ext options...
  local dir=$1 count=$2 size=$3 ext=$4
  shift 4
  [ -f "$dir/.complete" ] && return
  echo "making $count pictures of $size in $dir ..."
  rm -rf "$dir"
  mkdir -p "$dir"
  # Gradients under bands of flat colour and thin lines: each file its own
  # colours, compressing like a screenshot or a scanned page does.
  seq 1 "$count" | xargs -P 4 -I{} sh -c '
    n=$1; dir=$2; size=$3; ext=$4; shift 4
    c1=$(printf "#%02x%02x%02x" $(( (n * 37) % 256 )) $(( (n * 71) % 256 )) $(( (n * 13) % 256 )))
    c2=$(printf "#%02x%02x%02x" $(( (n * 91) % 256 )) $(( (n * 29) % 256 )) $(( (n * 53) % 256 )))
    w=${size%x*}; h=${size#*x}
    gm convert -size "$size" "gradient:$c1-$c2" -depth 8 -fill white \
      -draw "rectangle $((w / 8)),$((h / 8)) $((w / 2)),$((h / 3))" -fill black \
      -draw "line 0,$((n * 7 % h)) $w,$((h - n * 7 % h))" "$@" \
      "$dir/pic$(printf %03d "$n").$ext"' _ {} "$dir" "$size" "$ext" "$@"
  touch "$dir/.complete"
}

make_set "$work/png" 150 4000x3000 png
make_set "$work/tif" 50 5000x7000 tif -compress LZW
if [ ! -f "$work/huge/.complete" ]; then
  rm -rf "$work/huge"
  mkdir -p "$work/huge"
  gm convert -size 9999x9999 gradient:navy-orange "$work/huge/huge.png"
  touch "$work/huge/.complete"
fi

now_ms() { date +%s%3N; }
median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }

report=()
compare() { # folder ext
  local dir=$1 ext=$2 ref_times=() our_times=() rss=0 line t0 t1 r
  cat "$dir"/*."$ext" > /dev/null
  for r in $(seq 1 "$runs"); do
    rm -rf "$dir/ref"
    mkdir "$dir/ref"
    t0=$(now_ms)
    (cd "$dir" && ls *."$ext" | xargs -P "$(nproc)" -n 10 vipsthumbnail -s '70x70!' -o 'ref/tn_%s.jpg')
    t1=$(now_ms)
    rm -rf "$dir/ref"
    ref_times+=($((t1 - t0)))
    line=$("$bench" "$dir" "$ext" 1 | grep '^build')
    echo "$ext run $r: reference $((t1 - t0)) ms; browser: $line"
    our_times+=($(sed 's/.*wall_ms=\([0-9]*\).*/\1/' <<<"$line"))
    local m
    m=$(sed 's/.*maxrss_kib=\([0-9]*\).*/\1/' <<<"$line")
    [ "$m" -gt "$rss" ] && rss=$m
  done
  local ref ours
  ref=$(printf '%s\n' "${ref_times[@]}" | median)
  ours=$(printf '%s\n' "${our_times[@]}" | median)
  report+=("$(awk -v e="$ext" -v a="$ours" -v b="$ref" -v m="$rss" 'BEGIN {
    printf "%s: browser %d ms, reference %d ms, ratio %.2f (target <= 1.00), peak %d MiB (target < 250)", e, a, b, a / b, m / 1024 }')")
}

compare "$work/png" png
compare "$work/tif" tif
huge=$("$bench" "$work/huge" png 1 | grep '^build')
echo "9999x9999: $huge"
echo
printf '%s\n' "${report[@]}"
echo "9999x9999 PNG: peak $(( $(sed 's/.*maxrss_kib=\([0-9]*\).*/\1/' <<<"$huge") / 1024 )) MiB (target < 100)"
if [ "${KEEP:-0}" != 1 ]; then rm -rf "$work"; fi
