# The page: the game as tarnfield.js and tarnfield.wasm, the content and the text font packed beside them in
# tarnfield.data (preloaded into the page's file system at the paths the game reads on the desktop), and
# our own tarnfield.html next to them. web/pack-data.py packs the two smaller first: the content's JSON
# without spaces, the font with only the glyphs the game bakes.
set(TARNFIELD_WEB_FONT_DIR /usr/share/fonts/truetype/dejavu CACHE PATH "Where the page's text font is taken from")
set(web_font ${TARNFIELD_WEB_FONT_DIR}/DejaVuSans-Bold.ttf)
if(NOT EXISTS ${web_font})
  message(FATAL_ERROR "no ${web_font}: install fonts-dejavu-core")
endif()
file(GLOB_RECURSE web_content CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/content/*)
set(web_pre ${PROJECT_SOURCE_DIR}/web/tarnfield-pre.js)
find_program(TARNFIELD_PYTHON3 python3 REQUIRED)
set(web_packed ${PROJECT_BINARY_DIR}/packed)
set(web_glyphs ${PROJECT_SOURCE_DIR}/src/Engine/Render/GL/GlFont.cpp)
add_custom_command(
  OUTPUT ${web_packed}/font.ttf ${web_packed}/content/scene.json
  COMMAND ${TARNFIELD_PYTHON3} ${PROJECT_SOURCE_DIR}/web/pack-data.py ${PROJECT_SOURCE_DIR}/content ${web_font}
          ${web_glyphs} ${web_packed}
  DEPENDS ${PROJECT_SOURCE_DIR}/web/pack-data.py ${web_content} ${web_font} ${web_glyphs}
  COMMENT "Packing the content and the font for the page"
  VERBATIM)
add_custom_target(tarnfield_packed DEPENDS ${web_packed}/font.ttf ${web_packed}/content/scene.json)
add_dependencies(tarnfield tarnfield_packed)

# EM_ASM's JavaScript arguments ($0) and its variadic macro are extensions -Wpedantic names.
target_compile_options(tarnfield PRIVATE -Wno-dollar-in-identifier-extension -Wno-gnu-zero-variadic-macro-arguments)
# -Oz at the link: the linked module's optimiser (wasm-opt) and the loader's minifier work for size, 0.74 MB
# less game. The code itself stays compiled at -O3: at -Os the game's frame took half as long again.
target_link_options(tarnfield PRIVATE
  -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -Oz -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
  -sENVIRONMENT=web -sFORCE_FILESYSTEM=1 -lidbfs.js
  "SHELL:-sEXPORTED_FUNCTIONS=_main,_malloc,_free"
  "SHELL:-sEXPORTED_RUNTIME_METHODS=ccall"
  "SHELL:--pre-js ${web_pre}"
  "SHELL:--preload-file ${web_packed}/content@/content"
  "SHELL:--preload-file ${web_packed}/font.ttf@${web_font}")
# A change of content or of the page's script packs again.
set_property(TARGET tarnfield APPEND PROPERTY LINK_DEPENDS ${web_content} ${web_pre} ${web_packed}/font.ttf
                                                            ${web_packed}/content/scene.json)
# The page names the sizes of the files it downloads, so it is written after each link.
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/tarnfield.html
  COMMAND ${CMAKE_COMMAND} -DPAGE_IN=${PROJECT_SOURCE_DIR}/web/tarnfield.html
          -DPAGE_OUT=${PROJECT_BINARY_DIR}/tarnfield.html -DDIR=${PROJECT_BINARY_DIR}
          -P ${PROJECT_SOURCE_DIR}/cmake/WebPageSizes.cmake
  DEPENDS ${PROJECT_SOURCE_DIR}/web/tarnfield.html ${PROJECT_SOURCE_DIR}/cmake/WebPageSizes.cmake tarnfield
  COMMENT "Writing the page with its files' sizes")
add_custom_target(tarnfield_page ALL DEPENDS ${PROJECT_BINARY_DIR}/tarnfield.html)

# The page as an app on a phone: the icons and the web app manifest, drawn from the content's look by
# web/draw-icons.py, and the service worker that keeps the whole build for offline play, stamped by
# web/stamp-worker.py with the build's version (a hash of every file it keeps) after each link.
set(web_app_icons favicon.ico icon-16.png icon-32.png icon-180.png icon-192.png icon-512.png icon-maskable-512.png)
set(web_app_files ${web_app_icons} tarnfield.webmanifest)
list(TRANSFORM web_app_files PREPEND ${PROJECT_BINARY_DIR}/)
file(GLOB web_materials CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/content/assets/*Material.json)
add_custom_command(
  OUTPUT ${web_app_files}
  COMMAND ${TARNFIELD_PYTHON3} ${PROJECT_SOURCE_DIR}/web/draw-icons.py ${PROJECT_SOURCE_DIR}/content
          ${PROJECT_SOURCE_DIR}/web/tarnfield.webmanifest.in ${PROJECT_BINARY_DIR}
  DEPENDS ${PROJECT_SOURCE_DIR}/web/draw-icons.py ${PROJECT_SOURCE_DIR}/web/tarnfield.webmanifest.in
          ${PROJECT_SOURCE_DIR}/content/scene.json ${web_materials}
  COMMENT "Drawing the page's icons and manifest"
  VERBATIM)
add_custom_command(
  OUTPUT ${PROJECT_BINARY_DIR}/tarnfield-sw.js
  COMMAND ${TARNFIELD_PYTHON3} ${PROJECT_SOURCE_DIR}/web/stamp-worker.py ${PROJECT_BINARY_DIR}
          ${PROJECT_SOURCE_DIR}/web/tarnfield-sw.js
  DEPENDS tarnfield ${web_app_files} ${PROJECT_BINARY_DIR}/tarnfield.html ${PROJECT_SOURCE_DIR}/web/stamp-worker.py
          ${PROJECT_SOURCE_DIR}/web/tarnfield-sw.js
  COMMENT "Stamping the page's service worker with the build's version"
  VERBATIM)
add_custom_target(tarnfield_offline ALL DEPENDS ${PROJECT_BINARY_DIR}/tarnfield-sw.js)
