# Builds the game's data folder from the readable sources under assets/:
#   assets/art/     -> data/pics/art.bmp, data/pics/menu.bmp   (mirkvault-tool art)
#                      and data/pics/art-LOOK.bmp, the tiles in each look
#   assets/sounds/  -> data/sounds/*.wav                       (mirkvault-tool sounds)
#   assets/music/   -> data/music/*.wav, the loops             (mirkvault-tool music)
#   assets/levels/  -> data/levels/level%d.lev                 (mirkvault-tool levels)
#   assets/icon/    -> data/pics/icon.bmp (the window's icon)  (mirkvault-tool icon)
#                      and icons/NxN.png, the installed icons
set(DATA_OUTPUTS "")

file(GLOB ART_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/art/*)
if(ART_SOURCES)
  set(ART_OUT ${MIRKVAULT_DATA_DIR}/pics/art.bmp ${MIRKVAULT_DATA_DIR}/pics/menu.bmp)
  # The art sheet again for each look after the first (looks.txt).
  file(STRINGS ${CMAKE_SOURCE_DIR}/assets/art/looks.txt LOOK_LINES REGEX "^look ")
  list(POP_FRONT LOOK_LINES)
  foreach(line ${LOOK_LINES})
    string(REGEX REPLACE "^look +([^ ]+).*" "\\1" look "${line}")
    list(APPEND ART_OUT ${MIRKVAULT_DATA_DIR}/pics/art-${look}.bmp)
  endforeach()
  add_custom_command(OUTPUT ${ART_OUT}
    COMMAND mirkvault-tool art ${CMAKE_SOURCE_DIR}/assets/art ${MIRKVAULT_DATA_DIR}/pics
    DEPENDS mirkvault-tool ${ART_SOURCES}
    COMMENT "Building the picture sheets")
  list(APPEND DATA_OUTPUTS ${ART_OUT})
endif()

# One WAV per recipe; the tool itself insists on exactly the game's sounds.
file(GLOB SOUND_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/sounds/*.snd)
if(SOUND_SOURCES)
  set(SOUND_OUT "")
  foreach(src ${SOUND_SOURCES})
    get_filename_component(name ${src} NAME_WE)
    list(APPEND SOUND_OUT ${MIRKVAULT_DATA_DIR}/sounds/${name}.wav)
  endforeach()
  add_custom_command(OUTPUT ${SOUND_OUT}
    COMMAND mirkvault-tool sounds ${CMAKE_SOURCE_DIR}/assets/sounds ${MIRKVAULT_DATA_DIR}/sounds
    DEPENDS mirkvault-tool ${SOUND_SOURCES}
    COMMENT "Synthesising the sounds")
  list(APPEND DATA_OUTPUTS ${SOUND_OUT})
endif()

# The music's loops, one per score; the tool insists on exactly the game's.
file(GLOB MUSIC_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/music/*.snd)
if(MUSIC_SOURCES)
  set(MUSIC_OUT "")
  foreach(src ${MUSIC_SOURCES})
    get_filename_component(name ${src} NAME_WE)
    list(APPEND MUSIC_OUT ${MIRKVAULT_DATA_DIR}/music/${name}.wav)
  endforeach()
  add_custom_command(OUTPUT ${MUSIC_OUT}
    COMMAND mirkvault-tool music ${CMAKE_SOURCE_DIR}/assets/music ${MIRKVAULT_DATA_DIR}/music
    DEPENDS mirkvault-tool ${MUSIC_SOURCES}
    COMMENT "Rendering the music")
  list(APPEND DATA_OUTPUTS ${MUSIC_OUT})
endif()

file(GLOB LEVEL_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/levels/level*.txt)
if(LEVEL_SOURCES)
  set(LEVEL_OUT "")
  foreach(src ${LEVEL_SOURCES})
    get_filename_component(stem ${src} NAME_WE)
    set(out ${MIRKVAULT_DATA_DIR}/levels/${stem}.lev)
    add_custom_command(OUTPUT ${out}
      COMMAND mirkvault-tool compile ${src} ${out}
      DEPENDS mirkvault-tool ${src}
      COMMENT "Compiling ${stem}")
    list(APPEND LEVEL_OUT ${out})
  endforeach()
  list(APPEND DATA_OUTPUTS ${LEVEL_OUT})
endif()

# The icon, in the art's palette: the window shows it, and an installation
# gives it to the desktop at every size.
set(MIRKVAULT_ICON_DIR ${CMAKE_BINARY_DIR}/icons)
set(MIRKVAULT_ICON_SIZES 16 32 48 64 128 256)
file(GLOB ICON_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/icon/*)
set(ICON_OUT ${MIRKVAULT_DATA_DIR}/pics/icon.bmp)
foreach(size ${MIRKVAULT_ICON_SIZES})
  list(APPEND ICON_OUT ${MIRKVAULT_ICON_DIR}/${size}x${size}.png)
endforeach()
add_custom_command(OUTPUT ${ICON_OUT}
  COMMAND mirkvault-tool icon ${CMAKE_SOURCE_DIR}/assets/icon ${CMAKE_SOURCE_DIR}/assets/art/palette.txt
          ${MIRKVAULT_ICON_DIR} ${MIRKVAULT_DATA_DIR}/pics/icon.bmp
  DEPENDS mirkvault-tool ${ICON_SOURCES} ${CMAKE_SOURCE_DIR}/assets/art/palette.txt
  COMMENT "Drawing the icons")
list(APPEND DATA_OUTPUTS ${ICON_OUT})

add_custom_target(game_data ALL DEPENDS ${DATA_OUTPUTS})

# The README's screenshot and the review gallery in docs/gallery (menu,
# banner, a death, game over, every level, the sounds' pictures), drawn by the
# simulator from scripts. Not part of ALL: it writes into the source tree. The
# test docs.pictures_current draws them again and compares.
add_custom_target(gallery
  COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/gallery.sh ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR}/docs
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
  DEPENDS game_data mirkvault-tool
  COMMENT "Drawing docs/screenshot.png and the gallery in docs/gallery"
  VERBATIM)
