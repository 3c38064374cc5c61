# Writes the offline copy's service worker (web/sw.js) with the build's
# version in its cache name: the digest of every file it keeps, so any change
# to the page, the game or the data makes a new cache.
#   cmake -DSOURCE=web/sw.js -DOUTPUT=build-web/sw.js -DFILES="a|b|..." -P web-version.cmake
string(REPLACE "|" ";" files "${FILES}")
set(all "")
foreach(f IN LISTS files)
  file(SHA256 ${f} one)
  string(APPEND all ${one})
endforeach()
string(SHA256 digest "${all}")
string(SUBSTRING ${digest} 0 16 MIRKVAULT_WEB_VERSION)
configure_file(${SOURCE} ${OUTPUT} @ONLY)
