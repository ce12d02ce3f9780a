# The libraries of the browser build. scripts/setup-web builds Bullet, Recast/Detour and SQLite with
# emscripten into TARNFIELD_WEB_PREFIX and links the header-only ones (glm, fmt, nlohmann-json, stb) in
# there too: the host's include folder itself must stay out, its C library headers are not emscripten's.
set(TARNFIELD_WEB_PREFIX "${PROJECT_BINARY_DIR}/third_party/prefix" CACHE PATH
    "Where scripts/setup-web installed the libraries built for the browser")
set(web_prefix ${TARNFIELD_WEB_PREFIX})
if(NOT EXISTS ${web_prefix}/lib/libsqlite3.a)
  message(FATAL_ERROR "no browser libraries in ${web_prefix}: build with scripts/setup-web")
endif()

# No tests or benchmarks in a page: they run on the desktop.
set(TARNFIELD_TESTS OFF CACHE BOOL "Build the tests" FORCE)
set(TARNFIELD_BENCH OFF CACHE BOOL "Build the benchmarks" FORCE)

# Engine code throws (a dead reference, a faulty component): the page needs exceptions compiled in. They
# are WebAssembly's own exceptions (every phone browser of the last years has them): the JavaScript
# emulation of -fexceptions wraps every call that may throw in a call out to JavaScript and back, which makes
# the game larger and its frame slower. The libraries built by scripts/setup-web throw nothing.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
# Emscripten's libc++ has coroutines only as <experimental/coroutine>, which its clang accepts with a
# deprecation warning; Engine/Core/Coroutine.h takes that header only where <coroutine> is missing.
add_compile_options(-Wno-deprecated-experimental-coroutine)

add_library(glm::glm INTERFACE IMPORTED)
set_target_properties(glm::glm PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${web_prefix}/include)
add_library(fmt::fmt INTERFACE IMPORTED)
set_target_properties(fmt::fmt PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${web_prefix}/include
                                          INTERFACE_COMPILE_DEFINITIONS FMT_HEADER_ONLY=1)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${web_prefix}/include)
add_library(SQLite::SQLite3 STATIC IMPORTED)
set_target_properties(SQLite::SQLite3 PROPERTIES IMPORTED_LOCATION ${web_prefix}/lib/libsqlite3.a
                                                 INTERFACE_INCLUDE_DIRECTORIES ${web_prefix}/include)

set(BULLET_INCLUDE_DIRS ${web_prefix}/include/bullet)
set(BULLET_LIBRARIES ${web_prefix}/lib/libBulletDynamics.a ${web_prefix}/lib/libBulletCollision.a
    ${web_prefix}/lib/libLinearMath.a)
set(RECAST_INCLUDE_DIR ${web_prefix}/include/recastnavigation)
set(RECAST_LIBRARY ${web_prefix}/lib/libRecast.a)
set(DETOUR_LIBRARY ${web_prefix}/lib/libDetour.a)
set(STB_INCLUDE_DIR ${web_prefix}/include/stb)
# WebGL 2 comes with emscripten's GL library, linked by -sUSE_WEBGL2.
set(GLESV2_LIBRARY "")
