# Two links of the same objects: `bladebloom` (and the unit tests) for node on the machine's
# own files, which is how the tests run them; `bladebloom_page` for the browser, with the
# assets packed beside it and the preference store on IndexedDB.
target_link_options(bladebloom PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1)
target_link_options(bladebloom_tests PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1)

add_executable(bladebloom_page platform/app/main.cpp)
target_link_libraries(bladebloom_page PRIVATE ${BLADEBLOOM_LIBS})
set(WEB_PAGE_LINK
  -sENVIRONMENT=web -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -lidbfs.js
  -sMODULARIZE=0 -sEXIT_RUNTIME=0 -sINITIAL_MEMORY=67108864
  "-sEXPORTED_RUNTIME_METHODS=['FS','ccall','callMain']"
  "--preload-file=${CMAKE_SOURCE_DIR}/assets@/assets"
  "--exclude-file=*.md")
target_link_options(bladebloom_page PRIVATE ${WEB_PAGE_LINK})
set_property(TARGET bladebloom_page APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/assets)
