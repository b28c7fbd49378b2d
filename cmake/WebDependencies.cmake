# The browser build (Emscripten): the libraries scripts/web/deps.sh built from Debian's source
# packages (MORPHWAY_WEB_DEPS names the file it wrote), and the header-only libraries of the
# desktop build through a private include folder: all of /usr/include would hand the host's C
# library headers to the cross-compiler. The targets keep the desktop names, so no module's
# CMakeLists.txt knows which build it is in.
if(NOT MORPHWAY_WEB_DEPS OR NOT EXISTS "${MORPHWAY_WEB_DEPS}")
  message(FATAL_ERROR "The browser build needs -DMORPHWAY_WEB_DEPS=<file written by "
                      "scripts/web/deps.sh>; ./dev web passes it")
endif()
include(${MORPHWAY_WEB_DEPS})

set(MORPHWAY_WEB_INCLUDE ${CMAKE_BINARY_DIR}/web-include)
file(MAKE_DIRECTORY ${MORPHWAY_WEB_INCLUDE})
foreach(dir nlohmann spdlog fmt CLI stb tweeny)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "/usr/include/${dir} is missing (scripts/packages.txt installs it)")
  endif()
  if(NOT EXISTS ${MORPHWAY_WEB_INCLUDE}/${dir})
    file(CREATE_LINK /usr/include/${dir} ${MORPHWAY_WEB_INCLUDE}/${dir} SYMBOLIC)
  endif()
endforeach()

function(morphway_web_target name)
  cmake_parse_arguments(ARG "" "" "INCLUDES;LIBS;DEFINES;OPTIONS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED)
  if(ARG_INCLUDES)
    target_include_directories(${name} SYSTEM INTERFACE ${ARG_INCLUDES})
  endif()
  target_link_libraries(${name} INTERFACE ${ARG_LIBS})
  target_compile_definitions(${name} INTERFACE ${ARG_DEFINES})
  target_compile_options(${name} INTERFACE ${ARG_OPTIONS})
endfunction()

morphway_web_target(Threads::Threads)
morphway_web_target(PkgConfig::EPOXY)  # WebGL 2 through Emscripten's GLES3 headers
morphway_web_target(PkgConfig::SDL2 INCLUDES ${MORPHWAY_WEB_SDL2}/include/SDL2
                    LIBS ${MORPHWAY_WEB_SDL2}/lib/libSDL2.a)
morphway_web_target(PkgConfig::SDL2_MIXER INCLUDES ${MORPHWAY_WEB_SDL2_MIXER}/include/SDL2
                    LIBS ${MORPHWAY_WEB_SDL2_MIXER}/lib/libSDL2_mixer.a PkgConfig::SDL2)
morphway_web_target(PkgConfig::BULLET INCLUDES ${MORPHWAY_WEB_BULLET}/include/bullet
                    LIBS ${MORPHWAY_WEB_BULLET}/lib/libBulletDynamics.a
                         ${MORPHWAY_WEB_BULLET}/lib/libBulletCollision.a
                         ${MORPHWAY_WEB_BULLET}/lib/libLinearMath.a)
morphway_web_target(PkgConfig::SQLITE3 INCLUDES ${MORPHWAY_WEB_SQLITE}/include
                    LIBS ${MORPHWAY_WEB_SQLITE}/lib/libsqlite3.a)
morphway_web_target(nlohmann_json::nlohmann_json INCLUDES ${MORPHWAY_WEB_INCLUDE})
# Debian's spdlog is built against the external fmt; both are used header-only here.
morphway_web_target(fmt::fmt INCLUDES ${MORPHWAY_WEB_INCLUDE} DEFINES FMT_HEADER_ONLY)
morphway_web_target(spdlog::spdlog INCLUDES ${MORPHWAY_WEB_INCLUDE} LIBS fmt::fmt)
morphway_web_target(CLI11::CLI11 INCLUDES ${MORPHWAY_WEB_INCLUDE})
add_library(morphway_stb INTERFACE)
target_include_directories(morphway_stb SYSTEM INTERFACE ${MORPHWAY_WEB_INCLUDE}/stb)
add_library(morphway_tweeny INTERFACE)
target_include_directories(morphway_tweeny SYSTEM INTERFACE ${MORPHWAY_WEB_INCLUDE}/tweeny)
# CLI11, nlohmann-json and the data loaders report errors by exception.
add_compile_options(-fexceptions)
