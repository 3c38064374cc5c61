# The Windows build: the same game cross-compiled with mingw-w64 (the windows
# preset), against SDL2 and SDL2_mixer built by scripts/windows-deps.sh into
# its cache (MIRKVAULT_WINDOWS_DEPS). The data is the native build's, as for
# the browser: the same files every platform reads.
#   build-windows/mirkvault.exe, mirkvault-tool.exe, SDL2.dll, SDL2_mixer.dll, data/
#   build-windows/mirkvault-VERSION-windows-x64.zip   the portable folder, zipped
#   build-windows/mirkvault-VERSION-setup.exe         the installer (NSIS)
set(MIRKVAULT_WINDOWS_DEPS "" CACHE PATH "Folder printed by scripts/windows-deps.sh")
set(MIRKVAULT_NATIVE_BUILD "${CMAKE_SOURCE_DIR}/build" CACHE PATH
    "The native build whose data/ and icons/ are packed")

if(NOT EXISTS "${MIRKVAULT_WINDOWS_DEPS}/done")
  message(FATAL_ERROR "MIRKVAULT_WINDOWS_DEPS (${MIRKVAULT_WINDOWS_DEPS}) holds no finished build: "
                      "run scripts/windows-deps.sh")
endif()

enable_language(RC)

# Named by their config files: the cross root path would otherwise hide the cache.
set(SDL2_DIR ${MIRKVAULT_WINDOWS_DEPS}/lib/cmake/SDL2)
set(SDL2_mixer_DIR ${MIRKVAULT_WINDOWS_DEPS}/lib/cmake/SDL2_mixer)
set(GTest_DIR ${MIRKVAULT_WINDOWS_DEPS}/lib/cmake/GTest)
find_package(SDL2 CONFIG REQUIRED)
find_package(SDL2_mixer CONFIG REQUIRED)
add_library(mirkvault_sdl INTERFACE)
target_link_libraries(mirkvault_sdl INTERFACE SDL2_mixer::SDL2_mixer SDL2::SDL2)
set(MIRKVAULT_WINDOWS_DLLS ${MIRKVAULT_WINDOWS_DEPS}/bin/SDL2.dll ${MIRKVAULT_WINDOWS_DEPS}/bin/SDL2_mixer.dll)

function(mirkvault_windows_targets)
  set(native_data ${MIRKVAULT_NATIVE_BUILD}/data)
  set(icons ${MIRKVAULT_NATIVE_BUILD}/icons)
  if(NOT EXISTS ${native_data}/pics/art.bmp OR NOT EXISTS ${icons}/256x256.png)
    message(FATAL_ERROR "${MIRKVAULT_NATIVE_BUILD} holds no game data: build the native game first (make build-game)")
  endif()

  # The game is a windowed program: no console window comes up with it.
  set_target_properties(mirkvault PROPERTIES WIN32_EXECUTABLE ON)

  # The icon, from the installed icons the native build draws, and the
  # version information, in each program.
  set(ico ${CMAKE_BINARY_DIR}/mirkvault.ico)
  add_custom_command(OUTPUT ${ico}
    COMMAND convert ${icons}/16x16.png ${icons}/32x32.png ${icons}/48x48.png ${icons}/256x256.png ${ico}
    DEPENDS ${icons}/16x16.png ${icons}/32x32.png ${icons}/48x48.png ${icons}/256x256.png
    COMMENT "Packing the icon for Windows"
    VERBATIM)
  foreach(target mirkvault mirkvault-tool)
    if(target STREQUAL "mirkvault")
      set(MIRKVAULT_RC_DESCRIPTION "Mirkvault")
    else()
      set(MIRKVAULT_RC_DESCRIPTION "Mirkvault's level and asset tool")
    endif()
    set(MIRKVAULT_RC_FILE ${target}.exe)
    set(MIRKVAULT_RC_NAME ${target})
    set(MIRKVAULT_RC_MANIFEST ${CMAKE_BINARY_DIR}/${target}.manifest)
    configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/mirkvault.manifest ${MIRKVAULT_RC_MANIFEST} @ONLY)
    set(rc ${CMAKE_BINARY_DIR}/${target}.rc)
    configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/mirkvault.rc.in ${rc} @ONLY)
    set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS "${ico};${MIRKVAULT_RC_MANIFEST}")
    target_sources(${target} PRIVATE ${rc})
  endforeach()

  # The data and the DLLs beside the programs, so that they and the tests run
  # from the build folder as they will from the player's.
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/data/pics/art.bmp
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${CMAKE_BINARY_DIR}/data
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${native_data} ${CMAKE_BINARY_DIR}/data
    COMMAND ${CMAKE_COMMAND} -E copy ${MIRKVAULT_WINDOWS_DLLS} ${CMAKE_BINARY_DIR}
    DEPENDS ${native_data}/pics/art.bmp ${native_data}/pics/menu.bmp ${MIRKVAULT_WINDOWS_DLLS}
    COMMENT "Copying the native build's data and the SDL DLLs"
    VERBATIM)
  add_custom_target(game_data ALL DEPENDS ${CMAKE_BINARY_DIR}/data/pics/art.bmp)

  # The portable folder, its zip and the installer. Their files are dated by
  # SOURCE_DATE_EPOCH (the Makefile's: the last commit's time); kept in a file
  # here, so that a new commit packs them again.
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/source-date-epoch CONTENT "$ENV{SOURCE_DATE_EPOCH}\n")
  set(name mirkvault-${PROJECT_VERSION})
  set(zip ${CMAKE_BINARY_DIR}/${name}-windows-x64.zip)
  set(setup ${CMAKE_BINARY_DIR}/${name}-setup.exe)
  set(stage ${CMAKE_BINARY_DIR}/package/${name})
  set(uninstall ${CMAKE_BINARY_DIR}/uninstall.exe)
  add_custom_command(OUTPUT ${zip} ${setup}
    COMMAND ${CMAKE_COMMAND} -DSTAGE=${stage} -DSOURCE=${CMAKE_SOURCE_DIR} -DDATA=${CMAKE_BINARY_DIR}/data
            "-DPROGRAMS=$<TARGET_FILE:mirkvault>$<SEMICOLON>$<TARGET_FILE:mirkvault-tool>"
            "-DDLLS=${MIRKVAULT_WINDOWS_DLLS}" -DVERSION=${PROJECT_VERSION} -DSTRIP=${CMAKE_STRIP}
            -DCONTROLS_TOOL=${MIRKVAULT_NATIVE_BUILD}/mirkvault-tool -DNOTES=${MIRKVAULT_RELEASE_DIR}/notes.txt
            -DLICENSES=${MIRKVAULT_WINDOWS_DEPS}/share/licenses -DHOMEPAGE=${MIRKVAULT_HOMEPAGE}
            -P ${CMAKE_SOURCE_DIR}/packaging/windows/stage.cmake
    # The same files give the same zip and installer: sorted, dated by the
    # last commit, with fixed modes and no owners.
    COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/zip-tree.sh ${zip} ${CMAKE_BINARY_DIR}/package ${name}
    # The installer's uninstall.exe (uninstall.nsi), dated as the files laid
    # out, since NSIS keeps each file's time.
    COMMAND makensis -V2 -INPUTCHARSET UTF8 -DVERSION=${PROJECT_VERSION} -DICON=${ico} -DOUTFILE=${uninstall}
            ${CMAKE_SOURCE_DIR}/packaging/windows/uninstall.nsi
    COMMAND touch -r ${stage}/mirkvault.exe ${uninstall}
    COMMAND makensis -V2 -INPUTCHARSET UTF8 -DVERSION=${PROJECT_VERSION} -DSTAGE=${stage}
            -DICON=${ico} -DOUTFILE=${setup} -DUNINSTALL_EXE=${uninstall}
            -DRELEASE_NSH=${MIRKVAULT_RELEASE_DIR}/release.nsh ${CMAKE_SOURCE_DIR}/packaging/windows/mirkvault.nsi
    DEPENDS mirkvault mirkvault-tool game_data ${ico}
            ${CMAKE_SOURCE_DIR}/packaging/windows/stage.cmake ${CMAKE_SOURCE_DIR}/packaging/windows/mirkvault.nsi
            ${CMAKE_SOURCE_DIR}/packaging/windows/uninstall.nsi ${CMAKE_SOURCE_DIR}/packaging/windows/running.nsh
            ${CMAKE_SOURCE_DIR}/packaging/windows/notices-winpthreads.txt
            ${CMAKE_SOURCE_DIR}/scripts/zip-tree.sh ${CMAKE_BINARY_DIR}/source-date-epoch
            ${MIRKVAULT_NATIVE_BUILD}/mirkvault-tool ${CMAKE_SOURCE_DIR}/LICENSE
            ${MIRKVAULT_RELEASE_DIR}/notes.txt ${MIRKVAULT_RELEASE_DIR}/release.nsh
    COMMENT "Packing the zip and the installer"
    VERBATIM)
  add_custom_target(windows_package ALL DEPENDS ${zip} ${setup})
endfunction()
