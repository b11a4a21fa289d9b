# The browser build (Emscripten): the same game sources, the libraries that web/build_libs.sh built
# from Debian's sources (found through CMAKE_PREFIX_PATH), the page's own entry point and the
# game's data packed into one file. The command line (run, validate, bench) and the tests stay out.
#
# Output in the build folder: pinfall.html (our own page), pinfall.js, pinfall.wasm, pinfall.data.

find_package(box2d REQUIRED)
find_package(SDL2 REQUIRED)
find_package(SDL2_ttf REQUIRED)
find_package(SDL2_mixer REQUIRED)
find_path(PINFALL_JSON_INCLUDE nlohmann/json.hpp REQUIRED)

# The game uses exceptions (broken scenes are reported, not fatal): Emscripten catches them only
# when asked to, at compile and at link time alike.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# This Emscripten's libc++ predates C++20's <coroutine> and std::bit_cast: web/compat supplies them.
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/web/compat)

add_library(pinfall_web_deps INTERFACE)
target_link_libraries(pinfall_web_deps INTERFACE box2d::box2d SDL2::SDL2-static
                      SDL2_ttf::SDL2_ttf-static SDL2_mixer::SDL2_mixer-static)
target_include_directories(pinfall_web_deps INTERFACE ${PINFALL_JSON_INCLUDE})

set(PINFALL_WEB_LIBS)
foreach(folder ${PINFALL_FOLDERS})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp)
  # Screenshots to PNG files belong to headless runs, which the page does not have.
  list(FILTER sources EXCLUDE REGEX ".*/render_screenshot\\.cpp$")
  if(sources)
    add_library(pinfall_web_${folder} OBJECT ${sources})
    target_include_directories(pinfall_web_${folder} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(pinfall_web_${folder} PUBLIC pinfall_web_deps)
    list(APPEND PINFALL_WEB_LIBS pinfall_web_${folder})
  endif()
endforeach()

# Of the app folder the page takes its own entry point and the pieces it shares with the window,
# never the command line.
set(PINFALL_WEB_APP_SOURCES src/app/web_main.cpp src/app/window_app.cpp src/app/back_key.cpp
    src/app/frame_digest.cpp src/app/asset_paths.cpp src/app/screen_locate.cpp src/app/action_script.cpp)
add_executable(pinfall ${PINFALL_WEB_APP_SOURCES})
target_link_libraries(pinfall PRIVATE ${PINFALL_WEB_LIBS})
set_target_properties(pinfall PROPERTIES SUFFIX ".js")

# The game's data and its font travel in pinfall.data, at the paths the game reads them from.
set(PINFALL_WEB_FONTS /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
                      /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
set(PINFALL_WEB_PRELOAD "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets")
foreach(font ${PINFALL_WEB_FONTS})
  if(NOT EXISTS ${font})
    message(FATAL_ERROR "web: the font ${font} is missing (Debian's fonts-dejavu-core provides it)")
  endif()
  list(APPEND PINFALL_WEB_PRELOAD "SHELL:--preload-file ${font}@${font}")
endforeach()
target_link_options(pinfall PRIVATE
  ${PINFALL_WEB_PRELOAD}
  -lidbfs.js
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=64MB
  -sEXPORTED_FUNCTIONS=_main,_pinfall_locate
  -sEXPORTED_RUNTIME_METHODS=ccall
  -sENVIRONMENT=web
  # SDL2's own JavaScript calls Emscripten helpers (its audio resumes on the first input) that
  # only Emscripten's SDL2 port asks for; the list is a file because its names start with '$'.
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/sdl_js_helpers.json)
set_property(TARGET pinfall APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/sdl_js_helpers.json)
file(GLOB_RECURSE PINFALL_WEB_ASSET_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
set_property(TARGET pinfall APPEND PROPERTY LINK_DEPENDS ${PINFALL_WEB_ASSET_FILES})

# The page itself: Emscripten's own page template goes through a minifier this machine lacks, so
# the game ships its page and the build emits JavaScript alone.
add_custom_command(TARGET pinfall POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/pinfall.html ${CMAKE_BINARY_DIR}/pinfall.html
  VERBATIM)
