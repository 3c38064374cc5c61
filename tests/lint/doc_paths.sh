#!/usr/bin/env bash
# Every path into the tree that HACKING.md, NOT-BUGS.md and README.md name in
# backticks (`src/...`, `tools/...`, `tests/...`, `scripts/...`, `bench/...`,
# `fuzz/...`, `packaging/...`, `docs/...`) is there: files move and split, and
# a guide that points at a file no longer there sends the reader nowhere.
# Prints each missing one with where it is named, and fails.
#   doc_paths.sh SOURCE_DIR         the check
#   doc_paths.sh --self-test        the reader on a small made-up tree
# What a backticked span holds is read as a path up to its first space, colon
# or parenthesis ("`src/game/game_frame.cpp:120`", "`tools/x.sh --check`").
# A path ending in "/" names a folder; one with "*" or "?" is a pattern that
# must match something; "{a,b}" stands for each of its parts; "NAME" or "N"
# in capitals, "<...>" and "..." stand for any name and are not checked.
set -uo pipefail

readonly DOCS=(HACKING.md NOT-BUGS.md README.md)

# "doc:line<TAB>path" for each path named in backticks in the given files.
named_paths() {
  awk -v OFS='\t' '
    /^[ \t]*```/ { fenced = !fenced; next }
    fenced { next }
    {
      line = $0
      while (match(line, /`[^`]+`/)) {
        span = substr(line, RSTART + 1, RLENGTH - 2)
        line = substr(line, RSTART + RLENGTH)
        sub(/^\.\//, "", span)
        if (span !~ /^(src|tools|tests|scripts|bench|fuzz|packaging|docs)\//) continue
        sub(/[ :(].*$/, "", span)
        sub(/[.,;]+$/, "", span)
        print FILENAME ":" FNR, span
      }
    }' "$@"
}

# Whether PATH (relative to the current folder) is there, as the header says.
present() {
  local p=$1 part pre post
  if [[ $p == *'{'*'}'* ]]; then
    pre=${p%%\{*}; post=${p#*\}}
    local inner=${p#*\{}; inner=${inner%%\}*}
    local IFS=,
    for part in $inner; do present "$pre$part$post" || return 1; done
    return 0
  fi
  [[ $p == *'...'* || $p == *'<'* || $p =~ (^|/|_)[A-Z][A-Z]*(_|\.|/|$) ]] && return 0
  if [[ $p == *[*?]* ]]; then
    compgen -G "$p" >/dev/null
    return
  fi
  [[ $p == */ ]] && { [ -d "$p" ]; return; }
  [ -e "$p" ]
}

check() {  # SOURCE_DIR
  cd "$1" || return 2
  local where p missing=0 doc
  for doc in "${DOCS[@]}"; do [ -f "$doc" ] || { echo "no $1/$doc" >&2; return 2; }; done
  while IFS=$'\t' read -r where p; do
    present "$p" && continue
    echo "$where: \`$p\` is not in the tree"
    missing=$((missing + 1))
  done < <(named_paths "${DOCS[@]}")
  if [ "$missing" -gt 0 ]; then
    echo "$missing path(s) named in the guides are not in the tree" >&2
    return 1
  fi
  return 0
}

self_test() {
  local t fails=0 out
  t=$(mktemp -d) || return 2
  trap 'rm -rf "$t"' RETURN
  mkdir -p "$t/src/game" "$t/tools"
  : >"$t/src/game/game_frame.cpp"; : >"$t/src/game/game_frame.h"; : >"$t/tools/run.sh"
  cat >"$t/HACKING.md" <<'DOC'
The frame is `src/game/game_frame.cpp:12` and `src/game/game_frame.{h,cpp}`;
run `tools/run.sh --check` or `./tools/run.sh`, see `src/game/`, `src/game/*.h`
and any `src/game/NAME.cpp`. Not a path: `game_frame`, `src`.
```
`src/in/a/fence.cpp` is an example, not a claim
```
DOC
  printf 'Nothing here.\n' >"$t/NOT-BUGS.md"
  printf 'See `src/shell/game_frame.cpp` and `tools/gone.sh`.\n' >"$t/README.md"
  out=$(check "$t" 2>&1)
  [ $? -eq 1 ] || { echo "self-test: missing paths did not fail"; fails=1; }
  for want in 'README.md:1: `src/shell/game_frame.cpp`' 'README.md:1: `tools/gone.sh`'; do
    grep -qF "$want" <<<"$out" || { echo "self-test: not named: $want"; fails=1; }
  done
  [ "$(grep -c 'is not in the tree' <<<"$out")" -eq 2 ] || {
    echo "self-test: expected exactly the two missing paths, got:"; echo "$out"; fails=1; }
  printf 'Fine.\n' >"$t/README.md"
  out=$(check "$t" 2>&1) || { echo "self-test: a true guide failed:"; echo "$out"; fails=1; }
  return "$fails"
}

case ${1:?SOURCE_DIR or --self-test} in
  --self-test) self_test ;;
  *) check "$1" ;;
esac
