#!/usr/bin/env bash
# HACKING.md shows commands and what they print; this runs each one and fails
# when its output is no longer what the text says. The commands are read from
# HACKING.md itself, so that the text and the test cannot drift apart:
#   - an indented block starting with "$ COMMAND": the block's next lines are
#     what COMMAND prints (each must be a line of its output). A build of one
#     target ("$ cmake --build build --target T") after "add `LINE` to `FILE`"
#     means: a copy of FILE with LINE added, compiled with T's own flags.
#   - a one-line indented block followed by "prints nothing": a command whose
#     output is empty.
#   - "`LINE` in `FILE` gives `TEXT`": a copy of FILE with LINE added does not
#     compile, and the compiler says TEXT.
# Commands run in the source folder; "build/" in one is the build folder. The
# copies are made in a scratch folder: the tree is never touched.
#   hacking_commands.sh SOURCE_DIR BUILD_DIR [COMPILER_ID]
set -uo pipefail
src=$(cd "${1:?SOURCE_DIR}" && pwd) || exit 2
build=$(cd "${2:?BUILD_DIR}" && pwd) || exit 2
compiler=${3:-GNU}
doc=$src/HACKING.md
[ -f "$doc" ] || { echo "no $doc" >&2; exit 2; }
scratch=$(mktemp -d) || exit 2
trap 'rm -rf "$scratch"' EXIT

# What HACKING.md shows, one step a line: "run<TAB>COMMAND", "compile<TAB>
# TARGET<TAB>FILE<TAB>LINE" (TARGET "-" for any), "line<TAB>TEXT" (a line of
# the output), "says<TAB>TEXT" (a part of it), "done"; "error<TAB>WHY" for
# what cannot be read.
steps() {
  awk -v OFS='\t' '
    function endpara() { if (para != "") { prose(para); lastpara = para } para = "" }
    # The experiments told in a sentence.
    function prose(p,   m, q) {
      while (match(p, /`#include [^`]+` in `[^`]+` gives `[^`]+`/)) {
        m = substr(p, RSTART, RLENGTH); p = substr(p, RSTART + RLENGTH)
        split(m, q, "`")
        print "compile", "-", q[4], q[2]; print "says", q[6]; print "done"
      }
    }
    function endblock(   i, cmd, q, n) {
      inblock = 0
      if (nb == 1 && substr(block[1], 1, 2) != "$ ") pending = block[1]
      for (i = 1; i <= nb; ++i) {
        if (substr(block[i], 1, 2) != "$ ") continue
        cmd = substr(block[i], 3)
        if (cmd ~ /^cmake --build [^ ]+ --target [^ ]+$/) {
          n = split(cmd, q, " ")
          if (!match(lastpara, /add `#include [^`]+` to `[^`]+`/)) { print "error", "no \"add `LINE` to `FILE`\" before: " cmd; continue }
          split(substr(lastpara, RSTART, RLENGTH), w, "`")
          print "compile", q[n], w[4], w[2]
        } else {
          print "run", cmd
        }
        while (i + 1 <= nb && substr(block[i + 1], 1, 2) != "$ ") print "line", block[++i]
        print "done"
      }
      nb = 0
    }
    /^    / && (inblock || prev == "") { if (!inblock) endpara(); inblock = 1; block[++nb] = substr($0, 5); prev = $0; next }
    {
      if (inblock) endblock()
      if ($0 == "") { endpara(); prev = $0; next }
      if (pending != "") {
        if ($0 ~ /^prints nothing/) { print "run", pending; print "done" }
        pending = ""
      }
      para = para == "" ? $0 : para " " $0
      prev = $0
    }
    END { if (inblock) endblock(); endpara() }
  ' "$doc"
}

# The compile command of FILE from the build's compile_commands.json, for
# TARGET's objects when TARGET is given.
compile_command() {
  local target=$1 file=$2
  awk -v want="\"file\": \"$src/$file\"" -v dir="CMakeFiles/$target.dir/" '
    /"command": / { cmd = $0 }
    index($0, want) && (dir == "CMakeFiles/.dir/" || index(cmd, dir)) { print cmd; exit }
  ' "$build/compile_commands.json" |
    sed -e 's/^ *"command": "//' -e 's/",$//' -e 's/\\"/"/g' -e 's/\\\\/\\/g'
}

# Compiles a copy of FILE with LINE put in as line AT, from a tree of its own
# in the scratch folder, so that the compiler names it as the text does.
compile_copy() {
  local target=$1 file=$2 line=$3 at=$4 cmd tree=$scratch/tree
  cmd=$(compile_command "$target" "$file")
  if [ -z "$cmd" ]; then
    echo "no compile command for $file${target:+ in $target} in $build/compile_commands.json"
    return 0
  fi
  rm -rf "$tree" && mkdir -p "$tree/$(dirname "$file")" || return 0
  awk -v at="$at" -v add="$line" 'NR == at { print add } { print } END { if (NR < at) print add }' "$src/$file" >"$tree/$file"
  cmd=${cmd//"-c $src/$file"/"-c $file"}
  cmd=$(sed -E "s# -o [^ ]+# -o $scratch/copy.o#" <<<"$cmd")
  (cd "$tree" && bash -c "$cmd" 2>&1) && echo "(it compiled)"
}

failed=0 checked=0
fail() { echo "FAIL: $1"; failed=1; }

# One step shown: its output, then what HACKING.md says of it.
check() {
  local kind=$1 what=$2 output=$3 l
  shift 3
  checked=$((checked + 1))
  echo "== $what"
  if [ "$#" -eq 0 ] && [ -n "$output" ]; then
    fail "HACKING.md says it prints nothing; it prints:"
    printf '%s\n' "$output"
    return
  fi
  for l in "$@"; do
    local found=1
    if [ "${l%%$'\t'*}" = line ]; then grep -Fxq -- "${l#*$'\t'}" <<<"$output" || found=0
    else grep -Fq -- "${l#*$'\t'}" <<<"$output" || found=0; fi
    if [ "$found" = 0 ]; then
      fail "HACKING.md says it prints '${l#*$'\t'}'; it prints:"
      printf '%s\n' "$output"
      return
    fi
  done
  echo "as HACKING.md says"
}

step=() expect=()
while IFS= read -r record; do
  kind=${record%%$'\t'*} rest=${record#*$'\t'}
  case $kind in
    error) fail "HACKING.md: $rest" ;;
    run|compile) step=("$kind" "$rest") expect=() ;;
    line|says) expect+=("$record") ;;
    done)
      if [ "${step[0]}" = run ]; then
        cmd=${step[1]//" build/"/" $build/"}
        [ "${cmd#build/}" != "$cmd" ] && cmd="$build/${cmd#build/}"
        check run "${step[1]}" "$(cd "$src" && bash -c "$cmd" 2>&1)" ${expect[@]+"${expect[@]}"}
      else
        IFS=$'\t' read -r target file line <<<"${step[1]}"
        [ "$target" = - ] && target=
        if [ "$compiler" != GNU ]; then
          echo "== $line in $file: skipped, the text quotes GCC and this build uses $compiler"
          continue
        fi
        # Where the text's own message puts the line ("FILE:2:10: ..."), else
        # after the first.
        at=2
        for e in ${expect[@]+"${expect[@]}"}; do
          t=${e#*$'\t'}
          if [[ $t =~ ^$file:([0-9]+): ]]; then at=${BASH_REMATCH[1]}; fi
        done
        check compile "$line in a copy of $file${target:+ ($target)}" "$(compile_copy "$target" "$file" "$line" "$at")" \
          ${expect[@]+"${expect[@]}"}
      fi
      ;;
  esac
done < <(steps)

if [ "$checked" = 0 ]; then fail "HACKING.md shows no command this test can run"; fi
exit $failed
