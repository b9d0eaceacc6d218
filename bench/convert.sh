#!/usr/bin/env bash
# Benchmark of the conversion: 100 JPEG photos of 3000x2000 converted by the
# browser's Convert to PNG at true colour and to GIF at 256 colours, against
#   ls *.jpg | xargs -P $(nproc) -n 7 gm mogrify -format png -interlace Line
#   ls *.jpg | xargs -P $(nproc) -n 7 gm mogrify -format gif -colors 256
# on copies of the same folder in the same run. Prints both wall times, the
# ratio (browser / reference) and the browser's peak memory.
# Target: ratio <= 1.0, peak < 500 MiB.
# Then the same photos to JPEG at Monochrome against
#   ls *.jpg | xargs -P $(nproc) -n 7 gm mogrify -format jpg -monochrome
# (shown, no target), and for each kind the most threads the browser ran at
# once. Target: no more than the workers (one a core) and the program's own
# few, nproc + 16.
#
#   BUILD_DIR   build tree (default ./build)
#   BENCH_DIR   where the pictures are made (default /tmp/pixoria-bench)
#   RUNS        runs of each kind; the medians are compared (default 3)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$here/build}
work=${BENCH_DIR:-/tmp/pixoria-bench}
runs=${RUNS:-3}
bench=$build/bin/bench_convert
photos=$work/convert-photos
export QT_QPA_PLATFORM=offscreen

[ -x "$bench" ] || { echo "build first: $bench is missing" >&2; exit 1; }
command -v gm >/dev/null || { echo "gm missing (graphicsmagick)" >&2; exit 1; }

if [ ! -f "$photos/.complete" ]; then
  echo "making 100 photos of 3000x2000 in $photos ..."
  rm -rf "$photos"
  mkdir -p "$photos"
  # A colour gradient under fine, slightly softened noise compresses like a
  # camera photo (about 2.2 MB each); each file has its own colours.
  seq 1 100 | xargs -P "$(nproc)" -I{} sh -c '
    n=$1
    c1=$(printf "#%02x%02x%02x" $(( (n * 37) % 256 )) $(( (n * 71) % 256 )) $(( (n * 13) % 256 )))
    c2=$(printf "#%02x%02x%02x" $(( (n * 91) % 256 )) $(( (n * 29) % 256 )) $(( (n * 53) % 256 )))
    gm convert -size 3000x2000 "gradient:$c1-$c2" +noise Gaussian -blur 0x0.6 -quality 85 \
      "$2/photo$(printf %03d "$n").jpg"' _ {} "$photos"
  touch "$photos/.complete"
fi
echo "photos: $(ls "$photos"/*.jpg | wc -l) files, $(du -sh "$photos" | cut -f1)"

now_ms() { date +%s%3N; }
median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }

ref_dir=$work/convert-reference
out_dir=$work/convert-out
peak=0
threads=()
for job in "png 4 3 -format png -interlace Line" "gif 1 2 -format gif -colors 256" \
  "jpg 2 5 -format jpg -monochrome"; do
  set -- $job
  ext=$1 kind=$2 color=$3
  shift 3
  ref_times=()
  our_times=()
  most=0
  for r in $(seq 1 "$runs"); do
    rm -rf "$ref_dir" "$out_dir"
    cp -r "$photos" "$ref_dir"
    mkdir -p "$out_dir"
    cat "$photos"/*.jpg "$ref_dir"/*.jpg > /dev/null
    t0=$(now_ms)
    (cd "$ref_dir" && ls *.jpg | xargs -P "$(nproc)" -n 7 gm mogrify "$@")
    t1=$(now_ms)
    ref_times+=($((t1 - t0)))
    line=$("$bench" "$photos" "$out_dir" "$kind" "$color" | grep '^convert')
    made=$(ls "$out_dir"/*."$ext" | wc -l)
    echo "$ext run $r: reference $((t1 - t0)) ms; browser: $line files=$made"
    our_times+=($(sed 's/.*wall_ms=\([0-9]*\).*/\1/' <<<"$line"))
    rss=$(sed 's/.*maxrss_kib=\([0-9]*\).*/\1/' <<<"$line")
    [ "$rss" -gt "$peak" ] && peak=$rss
    n=$(sed 's/.*peak_threads=\([0-9]*\).*/\1/' <<<"$line")
    [ "$n" -gt "$most" ] && most=$n
  done
  threads+=("$ext: at most $most threads at once (target <= $(( $(nproc) + 16 )))")
  ref=$(printf '%s\n' "${ref_times[@]}" | median)
  ours=$(printf '%s\n' "${our_times[@]}" | median)
  echo "$ext: reference (gm mogrify, $(nproc) processes) median $ref ms; browser median $ours ms"
  echo "$ext ratio $(awk -v a="$ours" -v b="$ref" 'BEGIN { printf "%.2f", a / b }')"
done
rm -rf "$ref_dir" "$out_dir"
echo "peak memory of the browser: $((peak / 1024)) MiB"
printf '%s\n' "${threads[@]}"
