#!/usr/bin/env bash
# Builds the fuzzers of the stream reader, of the text-form parser and of the
# data-packet reader with clang (libFuzzer, ASan, UBSan) into build/fuzz/. The
# run-time library (and for the packet reader the client dataset) is compiled
# in directly, so this needs nothing of the main (g++) build; the packet reader
# links the system's pugixml.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang++ >/dev/null; then
  echo "fuzz: clang++ is not installed" >&2
  exit 3
fi
out=build/fuzz
mkdir -p "$out/obj"
flags=(-std=c++20 -g -O1 -fno-omit-frame-pointer -fsanitize=fuzzer-no-link,address,undefined
       -fno-sanitize-recover=undefined -I.)
compile() {  # compile SRC: compiles SRC unless its object is newer than it and every rtl and data header
  local src=$1 obj
  obj="$out/obj/$(basename "${src%.cpp}").o"
  if [ ! -f "$obj" ] || [ "$src" -nt "$obj" ] || [ -n "$(find velstudio/platform/rtl velstudio/platform/data -name '*.h' -newer "$obj")" ]; then
    clang++ "${flags[@]}" -c "$src" -o "$obj"
  fi
  echo "$obj"
}
rtl=()
for src in velstudio/platform/rtl/*.cpp; do rtl+=("$(compile "$src")"); done
for target in reader_fuzzer text_fuzzer; do
  clang++ -fsanitize=fuzzer,address,undefined "${rtl[@]}" "$(compile "fuzz/$target.cpp")" -o "$out/$target"
  echo "fuzz: built $out/$target"
done
data=()
for src in velstudio/platform/data/*.cpp; do data+=("$(compile "$src")"); done
clang++ -fsanitize=fuzzer,address,undefined "${rtl[@]}" "${data[@]}" "$(compile fuzz/packet_fuzzer.cpp)" -lpugixml \
  -o "$out/packet_fuzzer"
echo "fuzz: built $out/packet_fuzzer"
