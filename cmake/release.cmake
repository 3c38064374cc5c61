# The release: its number is PROJECT_VERSION (project() in CMakeLists.txt),
# written nowhere else; its date and notes are the newest entry of NEWS.md.
# Everything that names the release takes them from here:
#   MIRKVAULT_RELEASE_DATE        the entry's date (YYYY-MM-DD), for AppStream
#   MIRKVAULT_RELEASE_NOTES_XML   the entry as AppStream description markup
#   build/release/notes.md        the entry as it stands in NEWS.md (the notes
#                                 beside the downloads)
#   build/release/notes.txt       the same with Windows line ends (the zip and
#                                 the installer carry it as NEWS.txt)
#   build/release/release.nsh     for the installer's script: MIRKVAULT_VERSION,
#                                 MIRKVAULT_RELEASE_DATE, MIRKVAULT_RELEASE_NOTES
#                                 (the path of notes.txt)
#   build/release/release.env     MIRKVAULT_VERSION=... for the Makefile
#   MIRKVAULT_HOMEPAGE            the game's public home (AppStream; the
#                                 Windows folder's SOURCE.txt)
# NEWS.md's newest heading must read "## VERSION (YYYY-MM-DD)"; a heading
# with another number is left to tests/packaging/one_version.sh to report, so
# a version being raised still builds while its notes are written.
set(MIRKVAULT_HOMEPAGE "https://mirkvault.example.org" CACHE STRING
    "The game's public home; the AppStream screenshot is docs/screenshot.png under it")
set(MIRKVAULT_NEWS ${CMAKE_SOURCE_DIR}/NEWS.md)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${MIRKVAULT_NEWS})
file(STRINGS ${MIRKVAULT_NEWS} news_lines ENCODING UTF-8)

set(MIRKVAULT_RELEASE_DATE "")
set(entry "")
set(in_entry OFF)
foreach(line IN LISTS news_lines)
  if(line MATCHES "^## ")
    if(in_entry)
      break()
    endif()
    if(NOT line MATCHES "^## ([0-9][0-9.]*) \\(([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])\\)$")
      message(FATAL_ERROR "NEWS.md: the newest heading is not \"## VERSION (YYYY-MM-DD)\": ${line}")
    endif()
    set(MIRKVAULT_NEWS_VERSION ${CMAKE_MATCH_1})
    set(MIRKVAULT_RELEASE_DATE ${CMAKE_MATCH_2})
    set(in_entry ON)
    string(APPEND entry "${line}\n")
  elseif(in_entry)
    string(APPEND entry "${line}\n")
  endif()
endforeach()
if(NOT in_entry)
  message(FATAL_ERROR "NEWS.md has no release heading (## VERSION (YYYY-MM-DD))")
endif()
string(STRIP "${entry}" entry)

# The entry's body as AppStream markup: paragraphs become <p>, runs of "- "
# items (continued on lines indented by two) one <ul>.
string(FIND "${entry}" "\n" first_end)
math(EXPR first_end "${first_end} + 1")
string(SUBSTRING "${entry}\n" ${first_end} -1 body)
string(REPLACE "&" "&amp;" body "${body}")
string(REPLACE "<" "&lt;" body "${body}")
string(REPLACE ">" "&gt;" body "${body}")
string(REPLACE "`" "" body "${body}")
string(REPLACE ";" "\\;" body "${body}")
string(REPLACE "\n" ";" body_lines "${body}")
set(xml "")
set(open "")     # "p", "li" or "" : what the text being gathered goes into
set(text "")
set(in_list OFF)
macro(mirkvault_release_flush)
  if(open STREQUAL "p")
    string(APPEND xml "<p>${text}</p>")
  elseif(open STREQUAL "li")
    string(APPEND xml "<li>${text}</li>")
  endif()
  set(open "")
  set(text "")
endmacro()
foreach(line IN LISTS body_lines)
  if(line MATCHES "^- (.*)$")
    mirkvault_release_flush()
    if(NOT in_list)
      string(APPEND xml "<ul>")
      set(in_list ON)
    endif()
    set(open "li")
    set(text "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^ *$")
    mirkvault_release_flush()
  elseif(open STREQUAL "li" AND line MATCHES "^  +(.*)$")
    string(APPEND text " ${CMAKE_MATCH_1}")
  else()
    string(STRIP "${line}" line)
    if(open STREQUAL "")
      if(in_list)
        string(APPEND xml "</ul>")
        set(in_list OFF)
      endif()
      set(open "p")
      set(text "${line}")
    else()
      string(APPEND text " ${line}")
    endif()
  endif()
endforeach()
mirkvault_release_flush()
if(in_list)
  string(APPEND xml "</ul>")
endif()
set(MIRKVAULT_RELEASE_NOTES_XML "${xml}")

set(MIRKVAULT_RELEASE_DIR ${CMAKE_BINARY_DIR}/release)
file(MAKE_DIRECTORY ${MIRKVAULT_RELEASE_DIR})
file(CONFIGURE OUTPUT ${MIRKVAULT_RELEASE_DIR}/notes.md CONTENT "${entry}\n" @ONLY)
string(REPLACE "\n" "\r\n" entry_crlf "${entry}\n")
file(CONFIGURE OUTPUT ${MIRKVAULT_RELEASE_DIR}/notes.txt CONTENT "${entry_crlf}" @ONLY)
file(CONFIGURE OUTPUT ${MIRKVAULT_RELEASE_DIR}/release.nsh CONTENT
"; Written by cmake/release.cmake from CMakeLists.txt's version and NEWS.md's newest entry.
!define MIRKVAULT_VERSION \"${PROJECT_VERSION}\"
!define MIRKVAULT_RELEASE_DATE \"${MIRKVAULT_RELEASE_DATE}\"
!define MIRKVAULT_RELEASE_NOTES \"${MIRKVAULT_RELEASE_DIR}/notes.txt\"
" @ONLY)
file(CONFIGURE OUTPUT ${MIRKVAULT_RELEASE_DIR}/release.env CONTENT "MIRKVAULT_VERSION=${PROJECT_VERSION}\n" @ONLY)
