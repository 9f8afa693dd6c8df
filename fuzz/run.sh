#!/usr/bin/env bash
# Builds the fuzzers (the fuzz preset, with clang) and runs each for a bounded time (default 20 seconds):
# the stream reader from the seed images in fuzz/seeds, the text parser from
# the texts in fuzz/text_seeds, the component clipboard's block reader from the
# blocks in fuzz/clipboard_seeds, the data-packet reader from the tables in
# fuzz/packet_seeds with the tokens of fuzz/packet.dict. New inputs go to
# scratch corpora, so the seeds stay as committed; a crash leaves its input in
# build/fuzz/fuzz/ and fails the run.
#
#   fuzz/run.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
out=build/fuzz/fuzz
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
for entry in reader_fuzzer:fuzz/seeds text_fuzzer:fuzz/text_seeds clipboard_fuzzer:fuzz/clipboard_seeds \
    packet_fuzzer:fuzz/packet_seeds:fuzz/packet.dict; do
  IFS=: read -r target seeds dict <<<"$entry"
  mkdir -p "$corpus/$target"
  echo "=== $target for $seconds s"
  "$out/$target" -max_total_time="$seconds" -rss_limit_mb=2048 -max_len=4096 \
    ${dict:+-dict="$dict"} -artifact_prefix="$out/$target-" -print_final_stats=1 "$corpus/$target" "$seeds"
done
