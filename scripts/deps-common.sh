# Shared by the scripts that build libraries from Debian's source packages
# into a cache outside the clone (scripts/windows-deps.sh). Source it; it
# defines functions only. Messages go to stderr through say(), which the
# sourcing script defines.

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
APT() { $SUDO env DEBIAN_FRONTEND=noninteractive apt-get "$@"; }

# Makes sure apt can fetch source packages. They come from the same archive
# the machine already uses: every Debian binary entry gets a twin for
# sources, written beside the originals; no host name is written here.
deps_source_entries() {
  local deb822=/etc/apt/sources.list.d/mirkvault-src.sources
  local oneline=/etc/apt/sources.list.d/mirkvault-src.list
  local added=0 tmp f
  if ! grep -rqsE '^[[:space:]]*(deb-src[[:space:]]|Types:.*deb-src)' \
       /etc/apt/sources.list /etc/apt/sources.list.d/ 2>/dev/null; then
    tmp=$(mktemp)
    for f in /etc/apt/sources.list.d/*.sources; do
      [ -e "$f" ] || continue
      # Only entries of Debian's own archive (signed by its keyring).
      awk 'BEGIN { RS=""; ORS="\n\n" }
           /Types:[^\n]*deb/ && /debian-archive-keyring/ {
             sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$f" >>"$tmp"
    done
    if [ -s "$tmp" ]; then $SUDO install -m 644 "$tmp" "$deb822"; added=1; fi
    : >"$tmp"
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
      [ -e "$f" ] || continue
      sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" | grep -i debian >>"$tmp" || true
    done
    if [ -s "$tmp" ]; then $SUDO install -m 644 "$tmp" "$oneline"; added=1; fi
    rm -f "$tmp"
    [ "$added" = 1 ] || { say "no Debian entry found in the sources lists"; return 1; }
    say "added source entries derived from the machine's sources list"
  fi
  if [ "$added" = 1 ] || [ -z "$(deps_src_version "$1")" ]; then
    say "updating the package lists"
    APT update -qq >&2
  fi
}

# The version apt would fetch for a source package (read from the local lists).
deps_src_version() {
  apt-get source --print-uris -qq "$1" 2>/dev/null |
    sed -n "s/.* ${1}_\(.*\)\.dsc .*/\1/p" | head -n1
}

# A script's recipe: its text less its comments, so that a reworded comment
# rebuilds nothing. Arguments: the files that make the recipe.
deps_recipe() { cat "$@" | grep -v '^[[:space:]]*#' | sha256sum | cut -c1-8; }

# The cache root for NAME: $2 when set, else /var/cache/NAME when writable,
# else ${XDG_CACHE_HOME:-~/.cache}/NAME. Created; printed.
deps_cache_root() {
  local name=$1 forced=${2:-} root
  if [ -n "$forced" ]; then
    root=$forced
  elif mkdir -p "/var/cache/$name" 2>/dev/null && [ -w "/var/cache/$name" ]; then
    root=/var/cache/$name
  else
    root=${XDG_CACHE_HOME:-$HOME/.cache}/$name
  fi
  mkdir -p "$root"
  echo "$root"
}
