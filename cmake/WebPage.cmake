# Two links of the same objects: `bladebloom` (and the unit tests) for node on the machine's
# own files, which is how the tests run them; `bladebloom_page` for the browser, with the
# assets packed beside it and the preference store copied from IndexedDB by the page.
target_link_options(bladebloom PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1)

set(WEB_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
# The font atlas bakes printable ASCII only (FontAtlas::kFirst, kCount: U+0020 to U+007E), so
# the page carries just those glyphs: 14 KB instead of 760 KB. The outlines and advances are
# the font's own; the hinting stb_truetype never reads is left out.
find_program(PYFTSUBSET pyftsubset REQUIRED)
set(WEB_FONT_SUBSET ${CMAKE_BINARY_DIR}/font/DejaVuSans.ttf)
add_custom_command(OUTPUT ${WEB_FONT_SUBSET}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/font
  COMMAND ${PYFTSUBSET} ${WEB_FONT} --unicodes=U+0020-007E --no-hinting --output-file=${WEB_FONT_SUBSET}
  DEPENDS ${WEB_FONT}
  COMMENT "The page's font: the glyphs the atlas bakes")
add_custom_target(web_font DEPENDS ${WEB_FONT_SUBSET})
add_executable(bladebloom_page platform/app/main.cpp)
target_link_libraries(bladebloom_page PRIVATE ${BLADEBLOOM_LIBS})
set_target_properties(bladebloom_page PROPERTIES OUTPUT_NAME bladebloom
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/page)
target_link_options(bladebloom_page PRIVATE
  -sENVIRONMENT=web -sEXIT_RUNTIME=0 -sINITIAL_MEMORY=67108864
  "-sEXPORTED_RUNTIME_METHODS=['FS','ccall','addRunDependency','removeRunDependency']"
  "--preload-file=${CMAKE_SOURCE_DIR}/assets@/assets"
  # The navigation meshes the build baked (Assets::bakedRoot finds them at /baked).
  "--preload-file=${CMAKE_BINARY_DIR}/baked/scenes@/baked/scenes"
  "--exclude-file=*.md"
  # The UI font, at the path the desktop reads it from.
  "--preload-file=${WEB_FONT_SUBSET}@${WEB_FONT}")
# The packed data follows the assets.
file(GLOB_RECURSE PAGE_ASSETS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
add_dependencies(bladebloom_page navmeshes web_font)
set_property(TARGET bladebloom_page APPEND PROPERTY LINK_DEPENDS ${PAGE_ASSETS} ${NAV_BAKE_STAMP} ${WEB_FONT_SUBSET}
  ${CMAKE_SOURCE_DIR}/platform/web/page_library.js)
