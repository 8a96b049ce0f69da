# Recast, Detour and DetourCrowd built from third_party/ (the commit Debian's package is built
# from) as Recast::Recast: for the browser, which has no such package, and for the fuzzers,
# whose sanitizers then see inside Detour as it reads what a fuzz target hands it.
set(RECAST_DIR ${CMAKE_SOURCE_DIR}/third_party/recastnavigation)
file(GLOB RECAST_SOURCES ${RECAST_DIR}/Recast/Source/*.cpp ${RECAST_DIR}/Detour/Source/*.cpp
  ${RECAST_DIR}/DetourCrowd/Source/*.cpp)
add_library(vendored_recast STATIC ${RECAST_SOURCES})
target_include_directories(vendored_recast SYSTEM PUBLIC ${RECAST_DIR}/Recast/Include
  ${RECAST_DIR}/Detour/Include ${RECAST_DIR}/DetourCrowd/Include)
add_library(Recast::Recast ALIAS vendored_recast)
