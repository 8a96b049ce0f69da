# The browser build (emcmake): the same targets the desktop links, made from wasm builds of
# the Debian sources (scripts/build-web-deps), the vendored Recast/Detour and Debian's
# header-only libraries. Nothing here is used by the desktop build.
set(WEB_DEPS ${CMAKE_SOURCE_DIR}/build/web-deps)
if(NOT EXISTS ${WEB_DEPS}/versions.cmake)
  message(FATAL_ERROR "no wasm libraries in ${WEB_DEPS}: run scripts/build-web-deps (make web does)")
endif()
include(${WEB_DEPS}/versions.cmake)

# Debian's headers live beside the host's C library, which must stay out of a wasm build:
# each header-only library is reached through a link of its own folder.
set(HOST_HEADERS ${CMAKE_BINARY_DIR}/host-headers)
foreach(dir glm nlohmann CLI spdlog fmt tweeny stb)
  if(NOT EXISTS ${HOST_HEADERS}/${dir})
    file(MAKE_DIRECTORY ${HOST_HEADERS})
    file(CREATE_LINK /usr/include/${dir} ${HOST_HEADERS}/${dir} SYMBOLIC)
  endif()
endforeach()

add_library(web_headers INTERFACE)
target_include_directories(web_headers SYSTEM INTERFACE ${HOST_HEADERS} ${HOST_HEADERS}/tweeny)
target_compile_definitions(web_headers INTERFACE FMT_HEADER_ONLY SPDLOG_FMT_EXTERNAL)

add_library(glm::glm ALIAS web_headers)
add_library(nlohmann_json::nlohmann_json ALIAS web_headers)
add_library(CLI11::CLI11 ALIAS web_headers)
add_library(spdlog::spdlog ALIAS web_headers)
add_library(Threads::Threads INTERFACE IMPORTED)

# stb: Debian ships a native archive; its implementations are compiled here.
add_library(web_stb STATIC ${CMAKE_SOURCE_DIR}/cmake/web/StbImplementation.c)
target_link_libraries(web_stb PUBLIC web_headers)
add_library(PkgConfig::STB ALIAS web_stb)
# WebGL comes with the browser; there is no loader to link.
add_library(PkgConfig::EPOXY INTERFACE IMPORTED)

add_library(SDL2::SDL2 INTERFACE IMPORTED)
set_target_properties(SDL2::SDL2 PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${WEB_SDL2_DIR}/include"
  INTERFACE_LINK_LIBRARIES "${WEB_SDL2_DIR}/lib/libSDL2.a")

add_library(PkgConfig::BULLET INTERFACE IMPORTED)
set_target_properties(PkgConfig::BULLET PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${WEB_BULLET_DIR}/include"
  INTERFACE_LINK_LIBRARIES
    "${WEB_BULLET_DIR}/lib/libBulletDynamics.a;${WEB_BULLET_DIR}/lib/libBulletCollision.a;${WEB_BULLET_DIR}/lib/libLinearMath.a")

include(VendoredRecast)

add_library(web_sqlite STATIC ${WEB_SQLITE_DIR}/sqlite3.c)
target_include_directories(web_sqlite SYSTEM PUBLIC ${WEB_SQLITE_DIR})
# One thread, no loadable extensions in a browser.
target_compile_definitions(web_sqlite PRIVATE SQLITE_THREADSAFE=0 SQLITE_OMIT_LOAD_EXTENSION)
add_library(SQLite::SQLite3 ALIAS web_sqlite)

set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
# googletest's own build names its targets GTest::gtest_main and GTest::gmock already.
