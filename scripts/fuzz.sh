#!/usr/bin/env bash
# Runs every libFuzzer target of the `fuzz` build for SECONDS each and prints
# a line per target with the executions run and the findings; exits 1 when
# any target found something (the input is kept in BUILD/findings/TARGET/).
#
# usage: scripts/fuzz.sh BUILD_DIR SECONDS [TARGET...]
#
# Each target starts from its seed corpus in fuzz/corpus/TARGET (small broken
# files) plus the matching shipped files of BUILD_DIR/data; what it learns
# stays in BUILD_DIR/corpus/TARGET for the next run, never in the repository.
set -uo pipefail
cd "$(dirname "$0")/.."
build=$(readlink -f "${1:?build dir}"); seconds=${2:?seconds}; shift 2
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(fuzz_level fuzz_level_source fuzz_picture fuzz_wav fuzz_sim_script fuzz_settings fuzz_progress fuzz_level_agreement fuzz_replay)

shipped() {
    case "$1" in
        fuzz_level) ls "$build"/data/levels/*.lev ;;
        fuzz_level_source | fuzz_level_agreement) ls "$PWD"/assets/levels/*.txt ;;
        fuzz_picture) ls "$build"/data/pics/*.bmp ;;
        fuzz_wav) ls "$build"/data/sounds/*.wav ;;
        fuzz_sim_script) ls "$PWD"/assets/levels/*.solution ;;
        fuzz_replay) ls "$PWD"/tests/fixtures/replays/*.mvr ;;
    esac
}

status=0
printf '%-18s %12s %9s\n' target executions findings
for t in "${targets[@]}"; do
    work="$build/corpus/$t"; findings="$build/findings/$t"; log="$build/findings/$t.log"
    mkdir -p "$work" "$findings"
    # Absolute paths: a target may change its working folder (the game's
    # loaders read from the data folder).
    cp -n "$PWD"/fuzz/corpus/"$t"/* "$work"/ 2>/dev/null || true
    for f in $(shipped "$t"); do cp -n "$f" "$work/shipped-$(basename "$f")"; done
    # Standard error of the target itself is closed (refused files say why
    # there); libFuzzer and the sanitizers still report on their own copy.
    "$build/fuzz/$t" "$work" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -close_fd_mask=2 -print_final_stats=1 -artifact_prefix="$findings/" >"$log" 2>&1
    rc=$?
    execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1)
    found=$(find "$findings" -type f | wc -l)
    printf '%-18s %12s %9s\n' "$t" "${execs:-?}" "$found"
    if [ $rc -ne 0 ] || [ "$found" -ne 0 ]; then
        echo "FINDING in $t (exit $rc); the log is $log:" >&2
        grep -A30 -E "ERROR|SUMMARY|deadly|==[0-9]+==" "$log" | head -60 >&2
        status=1
    fi
done
exit $status
