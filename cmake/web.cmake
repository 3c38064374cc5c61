# The browser build: the same game compiled with emscripten, against the
# libraries scripts/web-deps.sh builds into its cache (MIRKVAULT_WEB_DEPS).
#   build-web/index.html, page.js, page.css   our page (web/)
#   build-web/manifest.webmanifest, icons/    what installs it to a home screen
#                                             (the icons the native build draws)
#   build-web/sw.js                           the offline copy, named by the build
#   build-web/mirkvault.{js,wasm,data}        the game and its packed pictures, sounds
#                                             and levels (the text font is compiled in)
#   build-web/tool/mirkvault-tool.js          the tool, for node (reads real files)
set(MIRKVAULT_WEB_DEPS "" CACHE PATH "Folder printed by scripts/web-deps.sh")
set(MIRKVAULT_WEB_DATA "${CMAKE_SOURCE_DIR}/build/data" CACHE PATH
    "Game data to pack (made by the native build: the same files every platform reads)")
set(MIRKVAULT_WEB_ICONS "${CMAKE_SOURCE_DIR}/build/icons" CACHE PATH
    "The icons the native build draws from assets/icon")

if(NOT EXISTS "${MIRKVAULT_WEB_DEPS}/done")
  message(FATAL_ERROR "MIRKVAULT_WEB_DEPS (${MIRKVAULT_WEB_DEPS}) holds no finished build: run scripts/web-deps.sh")
endif()

# Named by full path: "-lSDL2" would make emcc reach for its own SDL port.
add_library(mirkvault_sdl INTERFACE)
target_include_directories(mirkvault_sdl SYSTEM INTERFACE ${MIRKVAULT_WEB_DEPS}/include/SDL2)
target_link_libraries(mirkvault_sdl INTERFACE
  ${MIRKVAULT_WEB_DEPS}/lib/libSDL2_mixer.a
  ${MIRKVAULT_WEB_DEPS}/lib/libSDL2.a)

# Small rather than fast: the download is what a visitor waits for, and the
# game asks little of the processor. (After the build type's -O3, so it wins.)
# Whole-program optimisation across our own code drops what no path reaches
# and folds the rest.
add_compile_options(-Oz -flto)
# The small allocator: the game allocates little and seldom.
set(MIRKVAULT_WEB_COMMON_LINK -Oz -flto -sMALLOC=emmalloc -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432)

function(mirkvault_web_targets)
  file(WRITE ${CMAKE_BINARY_DIR}/sdl-js-functions.rsp "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=$autoResumeAudioContext,$dynCall\n")
  # The game: our own page loads mirkvault.js; the data is packed beside it.
  set_target_properties(mirkvault PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
  target_link_options(mirkvault PRIVATE ${MIRKVAULT_WEB_COMMON_LINK}
    # Draws on a plain 2D canvas: the SDL it links has no renderer or OpenGL
    # (scripts/web-deps.sh), so no WebGL library comes with it.
    -sENVIRONMENT=web -sTEXTDECODER=2
    -sEXPORTED_FUNCTIONS=_main,_mirkvault_state,_mirkvault_action,_mirkvault_settings,_mirkvault_settings_file,_mirkvault_progress,_mirkvault_progress_file,_mirkvault_editor,_mirkvault_restart
    -sEXPORTED_RUNTIME_METHODS=UTF8ToString,ccall,FS
    # SDL's audio code calls these from its inline JavaScript. Their names
    # start with "$", which no shell quoting carries through the generated
    # build files, so they go in a response file.
    @${CMAKE_BINARY_DIR}/sdl-js-functions.rsp
    "SHELL:--preload-file ${MIRKVAULT_WEB_DATA}/pics@/pics"
    "SHELL:--preload-file ${CMAKE_BINARY_DIR}/sounds@/sounds"
    "SHELL:--preload-file ${CMAKE_BINARY_DIR}/music@/music"
    "SHELL:--preload-file ${MIRKVAULT_WEB_DATA}/levels@/levels")
  set_property(TARGET mirkvault APPEND PROPERTY LINK_DEPENDS ${MIRKVAULT_WEB_DATA}/pics/art.bmp)

  # The sounds and the music go to the page as Ogg Vorbis at its lowest
  # quality and at 8 kHz (short effects and loops of plain synthesised voices
  # lose little; the mixer brings them back to the device's rate as they
  # load): together under a third of the WAVs' size, gzipped, which keeps the
  # first visit within its budget. A fixed stream serial keeps the files the
  # same from build to build, and with them the offline copy's name.
  find_program(MIRKVAULT_OGGENC oggenc REQUIRED)
  set(web_sounds "")
  set(rate 8000)
  foreach(kind sounds music)
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/${kind}/*.snd)
    foreach(src ${sources})
      get_filename_component(name ${src} NAME_WE)
      set(ogg ${CMAKE_BINARY_DIR}/${kind}/${name}.ogg)
      add_custom_command(OUTPUT ${ogg}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/${kind}
        COMMAND ${MIRKVAULT_OGGENC} --quiet --quality=-1 --resample=${rate} --serial=1 --output=${ogg}
                ${MIRKVAULT_WEB_DATA}/${kind}/${name}.wav
        DEPENDS ${MIRKVAULT_WEB_DATA}/${kind}/${name}.wav
        VERBATIM)
      list(APPEND web_sounds ${ogg})
    endforeach()
  endforeach()
  add_custom_target(web_sounds DEPENDS ${web_sounds})
  add_dependencies(mirkvault web_sounds)
  add_custom_command(TARGET mirkvault POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DJS=${CMAKE_BINARY_DIR}/mirkvault.js -DDATA=${CMAKE_BINARY_DIR}/mirkvault.data
            -P ${CMAKE_SOURCE_DIR}/cmake/web-package-uuid.cmake
    VERBATIM)
  set_property(TARGET mirkvault APPEND PROPERTY LINK_DEPENDS ${web_sounds})

  # The tool under node, reading and writing the real file system.
  set_target_properties(mirkvault-tool PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tool)
  target_link_options(mirkvault-tool PRIVATE ${MIRKVAULT_WEB_COMMON_LINK}
    -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1
    # Node has fetch, which cannot read a file path: compile the module in place.
    -sWASM_ASYNC_COMPILATION=0)

  # The page.
  set(page_files "")
  foreach(name index.html page.js page.css manifest.webmanifest)
    add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${name}
      COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/${name} ${CMAKE_BINARY_DIR}/${name}
      DEPENDS ${CMAKE_SOURCE_DIR}/web/${name})
    list(APPEND page_files ${CMAKE_BINARY_DIR}/${name})
  endforeach()
  # The icons the native build draws, their pixels deflated by Debian's
  # optipng (the build's own writer stores them whole): 332 KB less to send
  # to a host that does not gzip pictures.
  find_program(MIRKVAULT_OPTIPNG optipng REQUIRED)
  foreach(size 32 128 256)
    set(icon ${CMAKE_BINARY_DIR}/icons/${size}x${size}.png)
    add_custom_command(OUTPUT ${icon}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons
      COMMAND ${MIRKVAULT_OPTIPNG} -quiet -o2 -strip all -clobber -out ${icon} ${MIRKVAULT_WEB_ICONS}/${size}x${size}.png
      DEPENDS ${MIRKVAULT_WEB_ICONS}/${size}x${size}.png
      VERBATIM)
    list(APPEND page_files ${icon})
  endforeach()
  # The service worker last: its cache is named after everything it keeps.
  set(game_files ${CMAKE_BINARY_DIR}/mirkvault.js ${CMAKE_BINARY_DIR}/mirkvault.wasm ${CMAKE_BINARY_DIR}/mirkvault.data)
  # Passed with "|" between the names: a ";" would split the argument.
  string(REPLACE ";" "|" kept "${page_files};${game_files}")
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/sw.js
    COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_SOURCE_DIR}/web/sw.js -DOUTPUT=${CMAKE_BINARY_DIR}/sw.js
            -DFILES=${kept} -P ${CMAKE_SOURCE_DIR}/cmake/web-version.cmake
    DEPENDS ${CMAKE_SOURCE_DIR}/web/sw.js ${CMAKE_SOURCE_DIR}/cmake/web-version.cmake ${page_files} mirkvault
    VERBATIM)
  add_custom_target(web_page ALL DEPENDS ${page_files} ${CMAKE_BINARY_DIR}/sw.js)
  # What the page is, for make release's zip of it (scripts/release.sh).
  set(listed "")
  foreach(f ${page_files} ${game_files} ${CMAKE_BINARY_DIR}/sw.js)
    file(RELATIVE_PATH rel ${CMAKE_BINARY_DIR} ${f})
    string(APPEND listed "${rel}\n")
  endforeach()
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/page-files.txt CONTENT "${listed}" @ONLY)
endfunction()
