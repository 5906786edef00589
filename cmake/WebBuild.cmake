# The browser build (scripts/web-build, under Emscripten): the game linked into a folder of
# static files, its content and fonts preloaded into the page's file system at the paths the
# native game reads them from. No tests or benchmarks: they run natively.

set(INKROLL_WEB_SITE ${CMAKE_BINARY_DIR}/site CACHE PATH "Folder of the built web page")
set(INKROLL_WEB_DIR ${PROJECT_SOURCE_DIR}/src/platform/web)
set(INKROLL_FONTS /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)

find_package(SDL2 REQUIRED CONFIG)
find_package(SDL2_ttf REQUIRED CONFIG)
find_package(SDL2_mixer REQUIRED CONFIG)
find_package(box2d REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(CLI11 REQUIRED)

file(GLOB_RECURSE INKROLL_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/*.cpp)
# Native only: the threaded web client and the score service the desktop game runs inside itself
# (src/platform/web/FetchHttp stands in for the client).
list(REMOVE_ITEM INKROLL_SOURCES ${PROJECT_SOURCE_DIR}/src/platform/HttpClient.cpp
  ${PROJECT_SOURCE_DIR}/src/platform/EmbeddedScores.cpp)
file(GLOB_RECURSE INKROLL_CONTENT CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/content/*)

add_executable(inkroll ${INKROLL_SOURCES})
target_include_directories(inkroll PRIVATE ${PROJECT_SOURCE_DIR}/src)
# The game reports its faults by exceptions; the browser build keeps them.
target_compile_options(inkroll PRIVATE -Wall -Wextra -fexceptions)
target_compile_definitions(inkroll PRIVATE INKROLL_CONTENT_DIR="/content")
target_link_libraries(inkroll PRIVATE SDL2_ttf::SDL2_ttf-static SDL2_mixer::SDL2_mixer-static SDL2::SDL2-static
  box2d::box2d nlohmann_json::nlohmann_json CLI11::CLI11)

set(preload "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/content@/content")
foreach(font ${INKROLL_FONTS})
  list(APPEND preload "SHELL:--preload-file ${font}@${font}")
endforeach()
# SDL2's browser audio calls two helpers of Emscripten's library that its port would pull in
# (named in a file: their names start with a dollar sign).
target_link_options(inkroll PRIVATE -fexceptions -sALLOW_MEMORY_GROWTH=1 -sFETCH=1 -lidbfs.js
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${INKROLL_WEB_DIR}/library-funcs.json
  -sEXPORTED_FUNCTIONS=_main,_inkroll_text,_inkroll_ui_centre -sEXPORTED_RUNTIME_METHODS=ccall,FS
  "SHELL:--pre-js ${INKROLL_WEB_DIR}/pre.js" ${preload})
set_target_properties(inkroll PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${INKROLL_WEB_SITE}
  LINK_DEPENDS "${INKROLL_WEB_DIR}/pre.js;${INKROLL_CONTENT}")
add_custom_command(TARGET inkroll POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy ${INKROLL_WEB_DIR}/index.html ${INKROLL_WEB_SITE}/index.html)
