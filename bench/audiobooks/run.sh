#!/usr/bin/env bash
# bench/audiobooks/run.sh BUILD_DIR: conversion of a 10,000-word text against espeak-ng piped into
# lame, and a join of 50 chapter MP3s against ffmpeg's concat copy. Needs a release build.
set -euo pipefail
build=${1:-build}
bench=$build/bench/audiobooks/zeto_bench_audiobooks
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The same 10,000 words every time: sentences drawn from a fixed word list with a fixed seed.
python3 - "$work/words.txt" <<'PY'
import random, sys
random.seed(7)
words = ("the a reader listens to every word while it is spoken and marks each one on the screen "
         "students people with dyslexia second language learners hear their documents chapter by "
         "chapter library book voice morning evening river mountain city quiet bright story history "
         "science music garden window letter friend teacher question answer simple careful").split()
out, n = [], 0
while n < 10000:
    k = random.randint(6, 16)
    out.append(" ".join(random.choice(words) for _ in range(k)).capitalize() + ".")
    n += k
open(sys.argv[1], "w").write(" ".join(out))
PY

# paired RUNS "THEIRS" OURS...: one unmeasured run of each (both warm), then ours and theirs in
# turn RUNS times; prints each one's median wall time, processor time and peak memory (of its
# largest process), and the median of the rounds' ratios ours / theirs.
paired() {
  python3 - "$@" <<'PY'
import os, statistics, subprocess, sys, tempfile
runs, theirs, ours = int(sys.argv[1]), sys.argv[2], sys.argv[3:]
def once(cmd, shell):
    with tempfile.NamedTemporaryFile("r") as times:
        timed = ["/usr/bin/time", "-o", times.name, "-f", "%e %U %S %M"]
        subprocess.run(timed + (["sh", "-c", cmd] if shell else cmd), check=True, timeout=900,
                       stdout=subprocess.DEVNULL)
        wall, user, system, peak = times.read().split()
    return float(wall), float(user) + float(system), int(peak) / 1024
once(ours, False)
once(theirs, True)
a, b = [], []
for _ in range(runs):
    a.append(once(ours, False))
    b.append(once(theirs, True))
def medians(rows):
    return [statistics.median(r[i] for r in rows) for i in range(3)]
(aw, ac, am), (bw, bc, bm) = medians(a), medians(b)
ratios = [x[0] / y[0] for x, y in zip(a, b)]
print(f"ours {aw:.3f} s, {ac:.2f} s processor, {am:.1f} MiB; theirs {bw:.3f} s, {bc:.2f} s "
      f"processor, {bm:.1f} MiB (warm, medians of {runs} rounds in turn); ratio "
      f"{statistics.median(ratios):.2f} ({min(ratios):.2f} to {max(ratios):.2f})")
PY
}

echo "== on-device conversion, 10,000 words (ours / espeak-ng | lame; at most 0.3)"
paired 5 "espeak-ng -v en-us --stdout -f $work/words.txt | lame --silent -q 2 -V 4 - $work/pipe.mp3" \
  "$bench" convert "$work/words.txt" "$work/book.mp3"

# espeak-ng's sound depends slightly on what its engine spoke before, so only one engine speaking
# every section in order gives the book of the speech in this process, byte for byte.
"$bench" convert --workers 0 "$work/words.txt" "$work/here.mp3" > /dev/null
"$bench" convert --workers 1 "$work/words.txt" "$work/one.mp3" > /dev/null
if cmp -s "$work/here.mp3" "$work/one.mp3"; then
  echo "== one speech worker gives the book spoken in this process, byte for byte"
else
  echo "== one speech worker gives a book unlike the one spoken in this process" >&2
  exit 1
fi

# 50 chapters of 30 s each, encoded as the conversion encodes them.
for i in $(seq -w 1 50); do
  sox -n -r 22050 -c 1 "$work/c$i.wav" synth 30 sine $((200 + 10#$i * 10)) vol 0.3
  lame --silent -q 2 -V 4 "$work/c$i.wav" "$work/c$i.mp3"
  echo "file '$work/c$i.mp3'" >> "$work/list.txt"
done
echo "== join of 50 chapter MP3s (ours / ffmpeg -f concat -c copy)"
paired 9 "ffmpeg -loglevel error -y -f concat -safe 0 -i $work/list.txt -c copy $work/concat.mp3" \
  "$bench" join "$work/joined.mp3" "$work"/c*.mp3
