# Lays out the Windows folder that the zip and the installer hold, run by
# cmake/windows.cmake as cmake -P with
#   STAGE     the folder to fill (emptied first)
#   SOURCE    the source tree (the licences)
#   CONTROLS_TOOL  the native mirkvault-tool, which writes the table of controls
#   DATA      the data folder (pics, sounds, levels)
#   PROGRAMS  the .exe files;  DLLS  the DLLs they load;  VERSION
#   NOTES     the release notes (cmake/release.cmake: NEWS.md's newest entry,
#             Windows line ends), laid out as NEWS.txt
#   STRIP     the cross strip, which takes the debugging symbols out of the copies
#   LICENSES  the licences of the libraries built for Windows (SDL2/, SDL2_mixer/)
#   HOMEPAGE  the game's public home, where its source is
# and writes beside STAGE the installer's file lists: install-files.nsh and
# uninstall-files.nsh, so the uninstaller removes exactly what was installed.
file(REMOVE_RECURSE ${STAGE})
file(MAKE_DIRECTORY ${STAGE})
file(COPY ${PROGRAMS} ${DLLS} DESTINATION ${STAGE})
file(GLOB binaries ${STAGE}/*.exe ${STAGE}/*.dll)
execute_process(COMMAND ${STRIP} --strip-unneeded ${binaries} COMMAND_ERROR_IS_FATAL ANY)
# The data sits beside the programs, where the game looks first after the
# current folder.
foreach(folder pics sounds music levels)
  file(COPY ${DATA}/${folder} DESTINATION ${STAGE})
endforeach()

# Text files with Windows line ends, so that every editor shows them right.
function(write_text name text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${STAGE}/${name} "${text}")
endfunction()

# The licences, named as Windows shows text files (.txt); LICENSE.txt names
# them so, and says what of the source tree it speaks of is here.
foreach(licence LICENSE.GPL-3.0 LICENSE.CC-BY-SA-4.0)
  file(READ ${SOURCE}/${licence} text)
  write_text(${licence}.txt "${text}")
endforeach()
file(READ ${SOURCE}/LICENSE text)
foreach(licence LICENSE.GPL-3.0 LICENSE.CC-BY-SA-4.0)
  string(REPLACE "${licence}" "${licence}.txt" text "${text}")
endforeach()
write_text(LICENSE.txt "${text}
In this folder: mirkvault.exe and mirkvault-tool.exe are the program, built
from the source named above (SOURCE.txt says where it is and how to build
it); pics, sounds, music and levels are the data files. The libraries built
into the programs or shipped beside them, SDL2, SDL2_mixer, winpthreads and
the GCC runtime, are under their own licences, in NOTICES.txt.
")

# Where the exact source of this build is (the GPL asks for it to be
# offered), and how to build it.
write_text(SOURCE.txt "Mirkvault ${VERSION}: the source
-------------------------

The programs in this folder are built from the source of Mirkvault
${VERSION}, which is free software (LICENSE.txt). Its source is offered in
the same place as this download: mirkvault-${VERSION}.tar.gz, beside the
Windows zip and installer of the release, at

  ${HOMEPAGE}

To build these files from it, on Debian 12 (bookworm) or later:

  tar xf mirkvault-${VERSION}.tar.gz
  cd mirkvault-${VERSION}
  make windows

which installs the packages the build needs (the mingw-w64 cross compiler,
NSIS), builds SDL2 and SDL2_mixer for Windows from Debian's source packages,
then the game, and lays out mirkvault-${VERSION}-windows-x64.zip and
mirkvault-${VERSION}-setup.exe in build-windows/. make test-windows plays
them under Wine. README.md in the source says more.
")

# The notices of what is built in or shipped beside the programs.
file(READ ${LICENSES}/SDL2/LICENSE.txt sdl)
file(READ ${LICENSES}/SDL2_mixer/LICENSE.txt mixer)
file(READ ${SOURCE}/packaging/windows/notices-winpthreads.txt winpthreads)
write_text(NOTICES.txt "The libraries in Mirkvault ${VERSION} for Windows
==========================================

SDL2.dll and SDL2_mixer.dll are Simple DirectMedia Layer 2 and its mixer,
under the zlib licence; winpthreads and the GCC runtime (libgcc, libstdc++)
are built into mirkvault.exe and mirkvault-tool.exe. The GCC runtime is
under the GNU General Public License version 3 with the GCC Runtime Library
Exception, which puts no condition on programs built with it.

SDL2
----

${sdl}
SDL2_mixer
----------

${mixer}
${winpthreads}")

file(COPY_FILE ${NOTES} ${STAGE}/NEWS.txt)

# The controls, as the native tool writes them from the game's one table.
execute_process(COMMAND ${CONTROLS_TOOL} controls --format text OUTPUT_VARIABLE controls
                COMMAND_ERROR_IS_FATAL ANY)
if(NOT controls MATCHES "Escape")
  message(FATAL_ERROR "no controls from ${CONTROLS_TOOL}")
endif()
string(REPLACE "\n" "\n  " controls "  ${controls}")
string(REGEX REPLACE " +$" "" controls "${controls}")

write_text(README.txt "Mirkvault ${VERSION} for Windows
==========================

A small single-screen platform game: nineteen dark vaults, every one locked
until you have taken all of its keys. You walk, fall, climb ladders and ride
lifts; crawling slimes and drops from the ceiling cost a life. There is no
jumping. Three spare lives; a game over sends you back to the main menu.

Start mirkvault.exe. Keep the folders pics, sounds, music and levels and the
two DLLs beside it: the game reads its pictures, sounds and levels from there.

Controls
--------

${controls}
A gamepad plays as well: the d-pad or the left stick walk and climb, A is
Return, Start pauses, and Back held for a second quits.

The game keeps its settings (fullscreen, the window's size, the keys, the
volume), your progress (the furthest level, the best times), its kept runs
(replays) and a log of what it said (mirkvault.log, when started from the
desktop) in %APPDATA%\\mirkvault. Uninstalling leaves that folder, so a
game installed again goes on where it was; delete it to forget everything.

The programs are not signed: on the first start Windows SmartScreen may say
"Windows protected your PC". Check the download against the release's
SHA256SUMS, then choose "More info" and "Run anyway".

mirkvault-tool.exe is the level and asset tool, for the command prompt:
mirkvault-tool --help tells what it does.

Licence
-------

The program is free software under the GNU General Public License, version 3
or later (LICENSE.GPL-3.0.txt); the pictures, sounds and levels are under
Creative Commons Attribution-ShareAlike 4.0 (LICENSE.CC-BY-SA-4.0.txt); the
text font is drawn from the public-domain X11 misc-fixed face. LICENSE.txt
says which is which, SOURCE.txt where the source is, and NOTICES.txt gives
the licences of the libraries in the programs (SDL2, SDL2_mixer,
winpthreads).
")

# The installer's lists, from what was laid out above.
file(GLOB_RECURSE files RELATIVE ${STAGE} ${STAGE}/*)
list(SORT files)
set(install "")
set(uninstall "")
set(folders "")
set(current_dir "-")
foreach(f IN LISTS files)
  get_filename_component(dir "${f}" DIRECTORY)
  string(REPLACE "/" "\\" wf "${f}")
  string(REPLACE "/" "\\" wdir "${dir}")
  if(NOT dir STREQUAL current_dir)
    if(dir STREQUAL "")
      string(APPEND install "SetOutPath \"$INSTDIR\"\n")
    else()
      string(APPEND install "SetOutPath \"$INSTDIR\\${wdir}\"\n")
      list(APPEND folders "${wdir}")
    endif()
    set(current_dir "${dir}")
  endif()
  string(APPEND install "File \"${STAGE}/${f}\"\n")
  string(APPEND uninstall "Delete \"$INSTDIR\\${wf}\"\n")
endforeach()
list(REMOVE_DUPLICATES folders)
list(SORT folders)
list(REVERSE folders)
foreach(d IN LISTS folders)
  string(APPEND uninstall "RMDir \"$INSTDIR\\${d}\"\n")
endforeach()
get_filename_component(parent ${STAGE} DIRECTORY)
file(WRITE ${parent}/install-files.nsh "${install}")
file(WRITE ${parent}/uninstall-files.nsh "${uninstall}")
