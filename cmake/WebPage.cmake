# The page: the game as tarnfield.js and tarnfield.wasm, the content and the text font packed beside them in
# tarnfield.data (preloaded into the page's file system at the paths the game reads on the desktop), and
# our own tarnfield.html next to them.
set(TARNFIELD_WEB_FONT_DIR /usr/share/fonts/truetype/dejavu CACHE PATH "Where the page's text font is taken from")
set(web_font ${TARNFIELD_WEB_FONT_DIR}/DejaVuSans-Bold.ttf)
if(NOT EXISTS ${web_font})
  message(FATAL_ERROR "no ${web_font}: install fonts-dejavu-core")
endif()
file(GLOB_RECURSE web_content CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/content/*)
set(web_pre ${PROJECT_SOURCE_DIR}/web/tarnfield-pre.js)

# EM_ASM's JavaScript arguments ($0) and its variadic macro are extensions -Wpedantic names.
target_compile_options(tarnfield PRIVATE -Wno-dollar-in-identifier-extension -Wno-gnu-zero-variadic-macro-arguments)
target_link_options(tarnfield PRIVATE
  -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
  -sENVIRONMENT=web -sFORCE_FILESYSTEM=1 -lidbfs.js
  "SHELL:-sEXPORTED_FUNCTIONS=_main,_malloc,_free"
  "SHELL:-sEXPORTED_RUNTIME_METHODS=ccall"
  "SHELL:--pre-js ${web_pre}"
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/content@/content"
  "SHELL:--preload-file ${web_font}@${web_font}")
# A change of content or of the page's script packs again.
set_property(TARGET tarnfield APPEND PROPERTY LINK_DEPENDS ${web_content} ${web_pre})
# The page names the sizes of the files it downloads, so it is written after each link.
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/tarnfield.html
  COMMAND ${CMAKE_COMMAND} -DPAGE_IN=${PROJECT_SOURCE_DIR}/web/tarnfield.html
          -DPAGE_OUT=${PROJECT_BINARY_DIR}/tarnfield.html -DDIR=${PROJECT_BINARY_DIR}
          -P ${PROJECT_SOURCE_DIR}/cmake/WebPageSizes.cmake
  DEPENDS ${PROJECT_SOURCE_DIR}/web/tarnfield.html ${PROJECT_SOURCE_DIR}/cmake/WebPageSizes.cmake tarnfield
  COMMENT "Writing the page with its files' sizes")
add_custom_target(tarnfield_page ALL DEPENDS ${PROJECT_BINARY_DIR}/tarnfield.html)
