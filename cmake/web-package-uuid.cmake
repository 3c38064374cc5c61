# Emscripten's file packager names the packed data with a random UUID, which
# only its IndexedDB cache reads (the page keeps its offline copy in the
# service worker's cache instead): without this two builds of the same
# source would differ in mirkvault.js. The UUID is made from the data's
# digest instead, so it changes exactly when the data does.
#   cmake -DJS=build-web/mirkvault.js -DDATA=build-web/mirkvault.data -P web-package-uuid.cmake
file(SHA256 ${DATA} digest)
string(REGEX REPLACE "^(........)(....)(....)(....)(............).*$" "\\1-\\2-\\3-\\4-\\5" uuid "${digest}")
file(READ ${JS} js)
string(REGEX REPLACE "\"package_uuid\":\"[0-9a-f-]+\"" "\"package_uuid\":\"${uuid}\"" fixed "${js}")
if(NOT fixed MATCHES "\"package_uuid\":\"${uuid}\"")
  message(FATAL_ERROR "${JS}: no package_uuid to fix")
endif()
if(NOT fixed STREQUAL js)
  file(WRITE ${JS} "${fixed}")
endif()
