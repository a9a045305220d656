# Shared by the bench scripts: builds the programs and generators, and
# measures one program on generated files of a series of sizes. Sourced, not
# run. Uses only public tools: date for the time, /usr/bin/time for the
# processor time and the peak memory, dd for the write of the same number of
# bytes from memory.

# bench_setup [GENERATOR...]: the generators to build besides the programs
# (default the two scenery-file generators).
bench_setup() {
  cd "$(dirname "${BASH_SOURCE[0]}")/.."
  command -v /usr/bin/time >/dev/null || { apt-get update -qq && apt-get install -y -qq time >/dev/null; }
  local -a generators=("$@")
  [ ${#generators[@]} -gt 0 ] || generators=(make_bench_fsx make_bench_fs9)
  cmake --preset default >/dev/null
  cmake --build --preset default -j "$(nproc)" --target tarnwick corvane "${generators[@]}" >/dev/null
  out=bench/out
  mkdir -p "$out"
  # Corvane's single-run lock apart from other runs on the machine.
  export XDG_RUNTIME_DIR=$PWD/$out/lock
  mkdir -p -m 700 "$XDG_RUNTIME_DIR"
}

# From a file of lines "elapsed kb user system" (the elapsed time measured in
# milliseconds around the run, the rest from /usr/bin/time, whose own elapsed
# time has hundredths only): the least elapsed time, the most memory, the
# least processor time (user + system, which a busy machine changes less than
# the elapsed time).
least_secs() { awk 'NR == 1 || $1 < m { m = $1 } END { print m }' "$1"; }
most_kb() { awk '$2 > m { m = $2 } END { print m }' "$1"; }
least_cpu() { awk 'NR == 1 || $3 + $4 < m { m = $3 + $4 } END { print m }' "$1"; }

# timed FILE COMMAND...: runs the command under /usr/bin/time and appends a
# line "elapsed kb user system" to FILE, the elapsed time in milliseconds.
timed() {
  local file=$1 line start end
  shift
  line=$(mktemp)
  start=$(date +%s%N)
  /usr/bin/time -f "%M %U %S" -o "$line" "$@" >/dev/null 2>&1 || { rm -f "$line"; return 1; }
  end=$(date +%s%N)
  echo "$(awk -v ns=$((end - start)) 'BEGIN { printf "%.3f", ns / 1e9 }') $(cat "$line")" >>"$file"
  rm -f "$line"
}

# measure LABEL INPUT XML RUNS PROGRAM [ARGS...]: runs the program RUNS times
# and as often a dd of as many bytes into a file beside the XML, and prints
# one line of figures. Leaves the program's least time in $measured_secs and
# the write's in $measured_write_secs.
measure() {
  local label=$1 input=$2 xml=$3 runs=$4
  shift 4
  local dir times_program times_dd
  dir=$(dirname "$xml")
  times_program=$(mktemp) times_dd=$(mktemp)
  # Each command runs with the XML and the dd's file removed: one that wrote
  # while the system still held the other's gigabytes unwritten ran into
  # their write-back (the 400 MB scenery runs and their dd took 2.3 times as
  # long as the 200 MB ones that way).
  local bytes=0
  for ((r = 0; r < runs; ++r)); do
    rm -f "$xml" "$dir/dd.out"
    timed "$times_program" "$@" || { echo "$label: the program failed"; exit 1; }
    bytes=$(stat -c %s "$xml")
    rm -f "$xml"
    timed "$times_dd" dd if=/dev/zero of="$dir/dd.out" bs=1M count=$(((bytes + 1048575) / 1048576)) status=none
  done
  rm -f "$dir/dd.out"
  measured_secs=$(least_secs "$times_program")
  measured_write_secs=$(least_secs "$times_dd")
  awk -v label="$label" -v i="$(stat -c %s "$input")" -v o="$bytes" -v s="$measured_secs" \
      -v w="$(least_secs "$times_dd")" -v kb="$(most_kb "$times_program")" -v c="$(least_cpu "$times_program")" \
      -v wc="$(least_cpu "$times_dd")" 'BEGIN {
    printf "%s: input %.1f MB, XML %.1f MB, program %.3f s (processor %.2f s), write of the same bytes %.3f s (processor %.2f s), write/program %.2f, peak memory %.0f MB (input + %.0f MB)\n",
      label, i / 1e6, o / 1e6, s, c, w, wc, (s > 0 ? w / s : 0), kb / 1024, kb / 1024 - i / 1048576 }'
  rm -f "$times_program" "$times_dd"
}

# ratio_line LABEL SECS_A SECS_B [WRITE_A WRITE_B]: the time ratio of the
# larger size, and that of the write of the same bytes beside it (the disk's
# own growth: past a few GB of unwritten data the system starts writing
# back, and every write slows).
ratio_line() {
  awk -v l="$1" -v a="$2" -v b="$3" -v wa="${4:-0}" -v wb="${5:-0}" 'BEGIN {
    printf "%s: time ratio %.2f", l, (a > 0 ? b / a : 0)
    if (wa > 0) printf " (the write of the same bytes: %.2f)", wb / wa
    printf "\n" }'
}
