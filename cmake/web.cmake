# The browser build (emcmake cmake ... -DLC_WEB_DEPS=DIR): the libraries come from the prefix that
# scripts/web-deps.sh fills, under the same target names the desktop build finds on the system,
# so every library and executable of the project builds unchanged.
set(LC_WEB_DEPS "${CMAKE_BINARY_DIR}/deps/prefix" CACHE PATH "Prefix of the browser build's libraries")
if(NOT EXISTS "${LC_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "No browser libraries in ${LC_WEB_DEPS}: run scripts/web-deps.sh first")
endif()
set(LC_BUILD_TESTS OFF CACHE BOOL "" FORCE)
set(LC_BUILD_BENCH OFF CACHE BOOL "" FORCE)

# C++ exceptions are caught (content errors, bad saves), so they must work in wasm too.
add_compile_options(-fexceptions)
# The coroutine types come from <experimental/coroutine> (cmake/web/include/coroutine).
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)

function(lc_web_lib name)
  cmake_parse_arguments(A "" "" "LIBS;INCLUDES;DEFINES" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set(libs "")
  foreach(l ${A_LIBS})
    list(APPEND libs "${LC_WEB_DEPS}/lib/lib${l}.a")
  endforeach()
  set(incs "")
  foreach(i ${A_INCLUDES})
    list(APPEND incs "${LC_WEB_DEPS}/include${i}")
  endforeach()
  set_target_properties(${name} PROPERTIES INTERFACE_LINK_LIBRARIES "${libs}"
    INTERFACE_INCLUDE_DIRECTORIES "${incs}" INTERFACE_COMPILE_DEFINITIONS "${A_DEFINES}")
endfunction()

lc_web_lib(nlohmann_json::nlohmann_json INCLUDES "")
lc_web_lib(SQLite::SQLite3 LIBS sqlite3 INCLUDES "")
lc_web_lib(SDL2::SDL2 LIBS SDL2 INCLUDES "/SDL2")
lc_web_lib(PNG::PNG LIBS png z INCLUDES "")
lc_web_lib(PkgConfig::SDL2_MIXER LIBS SDL2_mixer INCLUDES "/SDL2")
lc_web_lib(PkgConfig::SDL2_TTF LIBS SDL2_ttf freetype INCLUDES "/SDL2;/freetype2")
# WebGL 2 is OpenGL ES 3.0: cmake/web/include/epoxy/gl.h maps the loader's header onto it.
lc_web_lib(PkgConfig::EPOXY INCLUDES "")
set_property(TARGET PkgConfig::EPOXY APPEND PROPERTY INTERFACE_INCLUDE_DIRECTORIES
  "${PROJECT_SOURCE_DIR}/cmake/web/include")
# Fonts ship in the data package; nothing to search.
lc_web_lib(PkgConfig::FONTCONFIG)
set(BULLET_INCLUDE_DIRS "${LC_WEB_DEPS}/include/bullet")
set(BULLET_LIBRARIES "${LC_WEB_DEPS}/lib/libBulletDynamics.a;${LC_WEB_DEPS}/lib/libBulletCollision.a;${LC_WEB_DEPS}/lib/libLinearMath.a")
# Every library sees the headers that stand in for the missing parts of emscripten's libc++.
include_directories(SYSTEM "${LC_WEB_DEPS}/include" "${PROJECT_SOURCE_DIR}/cmake/web/include")

# Called once the game executable exists: packages the content, the sound clips and the fonts,
# links for WebGL 2 and IndexedDB, and puts the page beside it.
function(lc_web_executable target)
  # The game looks for its data folders beside itself, which in the browser is the root.
  set(outdir "${CMAKE_BINARY_DIR}")
  set(fonts "")
  foreach(f /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf /usr/share/fonts/truetype/wqy/wqy-microhei.ttc)
    if(EXISTS ${f})
      list(APPEND fonts "SHELL:--preload-file ${f}@/fonts/")
    endif()
  endforeach()
  target_link_options(${target} PRIVATE
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=128MB
    -sTOTAL_STACK=1MB -sEXIT_RUNTIME=0 -sMINIFY_HTML=0 -lidbfs.js
    "-sEXPORTED_FUNCTIONS=[\"_main\",\"_lc_web_run\",\"_lc_web_tilt\",\"_free\"]"
    "-sEXPORTED_RUNTIME_METHODS=[\"ccall\",\"cwrap\",\"FS\",\"UTF8ToString\",\"addRunDependency\",\"removeRunDependency\"]"
    # SDL's audio needs these JS helpers; read from a file, their $ stays away from the shell.
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/web_library_funcs.json"
    # SHELL: keeps CMake from merging the repeated option.
    "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/content@/content"
    "SHELL:--preload-file ${LC_CLIP_DIR}@/clips"
    ${fonts}
    "SHELL:--exclude-file *.stamp")
  file(WRITE "${CMAKE_BINARY_DIR}/web_library_funcs.json" "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
  set_target_properties(${target} PROPERTIES SUFFIX ".js")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${PROJECT_SOURCE_DIR}/web/index.html")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy "${PROJECT_SOURCE_DIR}/web/index.html" "${outdir}/index.html")
endfunction()
