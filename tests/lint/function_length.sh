#!/usr/bin/env bash
# No function in src/ longer than 80 lines unless the comment just above it
# says why, with a line that starts "// Long because:". Prints each one that
# does not, and fails.
#   function_length.sh SOURCE_DIR          the check
#   function_length.sh SOURCE_DIR --all    every long function, reasons or not
#   function_length.sh --self-test         the finder on a few small sources
# A function's length runs from the line of its opening brace to the line of
# its closing one. The finder reads C++ as text: comments, strings and
# preprocessor lines are passed over, a brace at namespace or class level
# after a parameter list (and its qualifiers, or a constructor's list of
# members) opens a function, and everything inside it belongs to it (lambdas
# and local classes too).
set -uo pipefail

readonly kMostLines=80
readonly kMarker='Long because:'

# Files another piece of work is splitting at the moment, left out until it
# has landed; each names why.
readonly EXCEPTIONS=(
)

find_long() {  # files... -> "file:line:name:lines:excused" for each long function
  awk -v most="$kMostLines" -v marker="$kMarker" '
    function reset_pending() { pending = ""; pendStart = 0 }
    function classify(p) {
      if (p ~ /\)[ \t]*((const|override|final|noexcept|mutable)[ \t]*)*$/) return "fn"
      if (p ~ /\)[ \t]*(const[ \t]*)?->[^;]*$/) return "fn"
      # A constructor: its list of members, some of them set with braces.
      if (p ~ /\)[ \t]*(noexcept[ \t]*)?:[^:].*[)}][ \t]*$/) return "fn"
      if (p ~ /(^|[^A-Za-z0-9_])enum([^A-Za-z0-9_]|$)/) return "other"
      if (p ~ /(^|[^A-Za-z0-9_])(namespace|class|struct|union|extern)([^A-Za-z0-9_]|$)/) return "scope"
      return "other"
    }
    function name_of(p,   at) {
      if (match(p, /[A-Za-z_~][A-Za-z0-9_:~<>,]*[ \t]*(\(\))?[ \t]*\(/)) {
        at = substr(p, RSTART, RLENGTH)
        sub(/[ \t]*\($/, "", at)
        return at
      }
      return "?"
    }
    function excused(file, line,   i, text) {
      for (i = line - 1; i >= 1; --i) {
        text = raw[i]
        if (text !~ /^[ \t]*\/\//) return 0
        if (index(text, "// " marker) > 0) return 1
      }
      return 0
    }
    FNR == 1 {
      depth = 0; inComment = 0; continued = 0; reset_pending()
      delete raw
    }
    {
      raw[FNR] = $0
      line = $0
      if (continued) { continued = (line ~ /\\$/); next }
      if (!inComment && line ~ /^[ \t]*#/) { continued = (line ~ /\\$/); next }
      n = length(line)
      for (i = 1; i <= n; ++i) {
        c = substr(line, i, 1)
        if (inComment) {
          if (c == "*" && substr(line, i + 1, 1) == "/") { inComment = 0; ++i }
          continue
        }
        if (c == "/" && substr(line, i + 1, 1) == "/") break
        if (c == "/" && substr(line, i + 1, 1) == "*") { inComment = 1; ++i; continue }
        if (c == "\"" || c == "\047") {
          # A literal: its text is no code. (A digit separator 1\0470000 is
          # not used in this code.)
          for (++i; i <= n; ++i) {
            d = substr(line, i, 1)
            if (d == "\\") { ++i; continue }
            if (d == c) break
          }
          c = "\"\""
        }
        atScope = depth == 0 || kind[depth] == "scope"
        if (c == "{") {
          k = atScope ? classify(pending) : "other"
          ++depth
          kind[depth] = k
          if (k == "fn") { fnStart[depth] = pendStart; fnOpen[depth] = FNR; fnName[depth] = name_of(pending) }
          if (k != "other") reset_pending()
          continue
        }
        if (c == "}") {
          if (depth == 0) continue
          k = kind[depth]
          if (k == "fn") {
            lines = FNR - fnOpen[depth] + 1
            if (lines > most)
              printf "%s|%d|%s|%d|%d\n", FILENAME, fnStart[depth], fnName[depth], lines, excused(FILENAME, fnStart[depth])
          }
          --depth
          if (k != "other") reset_pending()
          else if (depth == 0 || kind[depth] == "scope") pending = pending "{}"
          continue
        }
        if (!atScope) continue
        if (c == ";") { reset_pending(); continue }
        if (c == ":" && substr(line, i + 1, 1) != ":" && substr(line, i - 1, 1) != ":" &&
            pending ~ /(public|private|protected)[ \t]*$/) { reset_pending(); continue }
        if (pending == "" && c ~ /[ \t]/) continue
        if (pending == "") pendStart = FNR
        pending = pending c
      }
      if (pending != "") pending = pending " "
    }
  ' "$@"
}

check_tree() {  # SOURCE_DIR [--all]
  local root=$1 all=${2:-} files=() f skip found=0 file line name lines excused
  cd "$root" || return 2
  [ -d src ] || { echo "no src in $root" >&2; return 2; }
  while IFS= read -r f; do
    skip=0
    for e in "${EXCEPTIONS[@]}"; do [ "$f" = "$e" ] && skip=1; done
    [ $skip = 0 ] && files+=("$f")
  done < <(find src -name '*.cpp' -o -name '*.h' | LC_ALL=C sort)
  [ ${#files[@]} -gt 0 ] || { echo "no sources under $root/src" >&2; return 2; }
  while IFS="|" read -r file line name lines excused; do
    if [ -n "$all" ]; then
      echo "$file:$line: $name: $lines lines$([ "$excused" = 1 ] && echo ' (with a reason)')"
    elif [ "$excused" = 0 ]; then
      echo "$file:$line: $name is $lines lines long (more than $kMostLines): split it, or say why above it with \"// $kMarker ...\""
      found=1
    fi
  done < <(find_long "${files[@]}")
  return $found
}

self_test() {  # the finder on sources made here: each case, what it must find
  local dir failed=0 got
  dir=$(mktemp -d) || return 2
  trap 'rm -rf "$dir"' RETURN
  mkdir -p "$dir/src"
  body() { local i; for ((i = 0; i < $1; ++i)); do echo "    x += $i;  // a { that is no brace"; done; }
  {
    echo '#include <string>'
    echo 'namespace {'
    echo 'int Short(int x) {'; body 70; echo '    return x;'; echo '}'
    echo '}  // namespace'
    echo 'const char* kText = "{";'
    echo 'struct alignas(64) Holder {'
    echo '    Holder() : a_{1}, b_(2) {'; body 90; echo '    }'
    echo '    int a_, b_;'
    echo 'public:'
    echo '    int Member(int x) const {'; echo '        auto f = [&] { return x; };'; body 85; echo '        return f();'; echo '    }'
    echo '};'
    echo '// Long because: one table, read top to bottom.'
    echo 'int Told(int x) {'; body 100; echo '    return x;'; echo '}'
    echo '/* a comment { */ int Untold(int x)'; echo '{'; body 81; echo '    return x;'; echo '}'
    echo 'enum class Kind : int { A, B };'
    echo '#define BRACE {'
  } > "$dir/src/sample.cpp"
  got=$(find_long "$dir/src/sample.cpp" | sed "s|^$dir/||; s/[|]/:/g")
  local want
  want=$(printf '%s\n' \
    'src/sample.cpp:79:Holder:92:0' \
    'src/sample.cpp:173:Member:89:0' \
    'src/sample.cpp:264:Told:103:1' \
    'src/sample.cpp:367:Untold:84:0')
  if [ "$got" != "$want" ]; then
    echo "the finder found:"; echo "$got"; echo "where it should find:"; echo "$want"
    failed=1
  fi
  # The check itself: fails on the untold ones and names them.
  got=$(check_tree "$dir"); local status=$?
  if [ $status != 1 ] || [[ "$got" != *"Untold is 84 lines"* ]] || [[ "$got" == *Told\ is* ]]; then
    echo "the check gave status $status and said:"; echo "$got"
    failed=1
  fi
  return $failed
}

case "${1:-}" in
  --self-test) self_test ;;
  "") echo "usage: $0 SOURCE_DIR [--all] | --self-test" >&2; exit 2 ;;
  *) check_tree "$1" "${2:-}" ;;
esac
