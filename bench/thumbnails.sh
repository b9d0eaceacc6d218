#!/usr/bin/env bash
# Benchmark of the thumbnail build: 200 JPEG photos of 3000x2000 (and a
# folder of all eight types), the browser's own build into its list view
# against the parallel reference
#   ls *.jpg | xargs -P $(nproc) -n 14 vipsthumbnail -s 70x70!
# on the same folder in the same run. Prints both wall times, the ratio and
# the browser's peak memory. Target: ratio <= 0.6, peak < 250 MiB.
#
#   BUILD_DIR   build tree (default ./build)
#   BENCH_DIR   where the pictures are made (default /tmp/pixoria-bench)
#   RUNS        builds of each kind; the median is compared (default 5)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$here/build}
work=${BENCH_DIR:-/tmp/pixoria-bench}
runs=${RUNS:-5}
bench=$build/bin/bench_thumbnails
photos=$work/photos
mixed=$work/mixed
export QT_QPA_PLATFORM=offscreen

[ -x "$bench" ] || { echo "build first: $bench is missing" >&2; exit 1; }
command -v vipsthumbnail >/dev/null || { echo "vipsthumbnail missing (libvips-tools)" >&2; exit 1; }
command -v gm >/dev/null || { echo "gm missing (graphicsmagick)" >&2; exit 1; }

if [ ! -f "$photos/.complete-v2" ]; then
  echo "making 200 photos of 3000x2000 in $photos ..."
  rm -rf "$photos"
  mkdir -p "$photos"
  # A colour gradient under fine, slightly softened noise compresses like a
  # camera photo (about 2.2 MB each); each file has its own colours.
  seq 1 200 | xargs -P "$(nproc)" -I{} sh -c '
    n=$1
    c1=$(printf "#%02x%02x%02x" $(( (n * 37) % 256 )) $(( (n * 71) % 256 )) $(( (n * 13) % 256 )))
    c2=$(printf "#%02x%02x%02x" $(( (n * 91) % 256 )) $(( (n * 29) % 256 )) $(( (n * 53) % 256 )))
    gm convert -size 3000x2000 "gradient:$c1-$c2" +noise Gaussian -blur 0x0.6 -quality 85 \
      "$2/photo$(printf %03d "$n").jpg"' _ {} "$photos"
  touch "$photos/.complete-v2"
fi
if [ ! -f "$mixed/.complete" ]; then
  rm -rf "$mixed"
  "$bench" --make-mixed "$mixed"
  touch "$mixed/.complete"
fi
count=$(ls "$photos"/*.jpg | wc -l)
echo "photos: $count files, $(du -sh "$photos" | cut -f1)"
# Both sides read from the page cache.
cat "$photos"/*.jpg > /dev/null

now_ms() { date +%s%3N; }
median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }

ref_times=()
our_times=()
our_rss=0
for r in $(seq 1 "$runs"); do
  rm -f "$photos"/tn_*.jpg
  t0=$(now_ms)
  (cd "$photos" && ls *.jpg | xargs -P "$(nproc)" -n 14 vipsthumbnail -s '70x70!')
  t1=$(now_ms)
  ref_times+=($((t1 - t0)))
  # The reference leaves its thumbnails beside the photos; they are not ours to list.
  rm -f "$photos"/tn_*.jpg
  line=$("$bench" "$photos" jpg 1 | grep '^build')
  echo "run $r: reference $((t1 - t0)) ms; browser: $line"
  our_times+=($(sed 's/.*wall_ms=\([0-9]*\).*/\1/' <<<"$line"))
  rss=$(sed 's/.*maxrss_kib=\([0-9]*\).*/\1/' <<<"$line")
  [ "$rss" -gt "$our_rss" ] && our_rss=$rss
done
ref=$(printf '%s\n' "${ref_times[@]}" | median)
ours=$(printf '%s\n' "${our_times[@]}" | median)
echo
echo "mixed folder (25 of each type, 1200x800; ico 48x48):"
for ext in bmp gif jpg ico pcx png tif wmf; do
  "$bench" "$mixed" "$ext" 1 | grep '^build'
done
echo
echo "reference (vipsthumbnail, $(nproc) processes) median: $ref ms"
echo "browser build median: $ours ms"
echo "peak memory of the browser: $((our_rss / 1024)) MiB"
awk -v a="$ours" -v b="$ref" 'BEGIN { printf "ratio browser/reference: %.2f (target <= 0.60)\n", a / b }'
