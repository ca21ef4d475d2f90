# The Emscripten build (configured with emcmake): the headless program for node and the page.
# No Emscripten ports: everything comes from the source tree and Emscripten's own libraries.
#   node/holvikiituri   the headless command line, run by node in the real file system
#   site/               index.html beside holvikiituri.js and holvikiituri.wasm, and the assets
set(HK_WEB_COMMON -fexceptions)
target_compile_options(hkcore PUBLIC ${HK_WEB_COMMON})
target_link_options(hkcore INTERFACE -fexceptions -sDISABLE_EXCEPTION_CATCHING=0
  -sALLOW_MEMORY_GROWTH=1 --js-library=${CMAKE_SOURCE_DIR}/src/platform/files/node_files.js)

# Node: no ASYNCIFY (nothing waits), the real working directory, the wasm inside the script so
# that node finds it without fetching; the exit status and stdio go to the process.
set_target_properties(holvikiituri PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/node
  SUFFIX .js)
target_link_options(holvikiituri PRIVATE -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sSINGLE_FILE=1
  -sENVIRONMENT=node -sTOTAL_STACK=1048576 "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=hk_open_as_native")
add_custom_command(TARGET holvikiituri POST_BUILD
  COMMAND ${CMAKE_COMMAND} -DIN=${CMAKE_BINARY_DIR}/node/holvikiituri.js
    -DOUT=${CMAKE_BINARY_DIR}/node/holvikiituri -P ${CMAKE_SOURCE_DIR}/cmake/node_launcher.cmake
  VERBATIM)

# The page: the web backend, the browser's run of the program, ASYNCIFY so that the game's
# loops can sleep, the shipped high-score table inside the module. The same module serves the
# frame viewer (viewer.html, src/inspect/viewer_api.cpp), which calls it without running main.
# The ghost's outline is drawn as the window draws it (src/backend/window).
file(GLOB HK_WEB_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/backend/web/*.cpp)
list(APPEND HK_WEB_SOURCES ${CMAKE_SOURCE_DIR}/src/backend/window/ghost_outline.cpp)
function(hk_web_module target dir)
  add_executable(${target} ${ARGN} ${HK_WEB_SOURCES})
  target_link_libraries(${target} PRIVATE hkcore)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME holvikiituri RUNTIME_OUTPUT_DIRECTORY ${dir})
  target_link_options(${target} PRIVATE -sASYNCIFY=1 -sASYNCIFY_STACK_SIZE=65536
    -sENVIRONMENT=web -sINVOKE_RUN=0 -sEXIT_RUNTIME=0 -sTOTAL_STACK=1048576
    "-sEXPORTED_FUNCTIONS=_main,_hk_web_recording,_hk_web_cp437,_hk_web_type,_hk_web_key,_hk_web_control,_hk_web_pad,_hk_web_pad_gone,_malloc,_free"
    "-sEXPORTED_RUNTIME_METHODS=callMain,FS,UTF8ToString,ccall"
    "--embed-file=${CMAKE_SOURCE_DIR}/data/taxi.top@/shipped/taxi.top")
endfunction()
hk_web_module(holvikiituri_web ${CMAKE_BINARY_DIR}/site src/app/web_main.cpp src/inspect/viewer_api.cpp)
# The module without the viewer's part, only for the figure of what the viewer adds.
hk_web_module(holvikiituri_web_without_viewer ${CMAKE_BINARY_DIR}/without-viewer src/app/web_main.cpp)
set_target_properties(holvikiituri_web_without_viewer PROPERTIES EXCLUDE_FROM_ALL ON)
set(HK_PAGE_FILES index.html holvikiituri.css site.js page.js front_end.js viewer.html viewer.css
  viewer.js viewer_controls.js hall.html hall.css hall.js hall_send.js
  offline.js line_field.js recording_drop.js picture_fill.js touch_controls.js touch_controls.css
  controllers.js manifest.webmanifest)
foreach(f ${HK_PAGE_FILES})
  configure_file(${CMAKE_SOURCE_DIR}/src/backend/web/page/${f} ${CMAKE_BINARY_DIR}/site/${f} COPYONLY)
endforeach()
# The page's and the viewer's words in every language, from the same catalogues as the game's.
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/site/words.js
  COMMAND ${HK_PYTHON} ${CMAKE_SOURCE_DIR}/tools/catalogue.py page ${CMAKE_BINARY_DIR}/site/words.js
    ${HK_CATALOGUES}
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/catalogue.py ${HK_CATALOGUES}
  COMMENT "Compiling the page's words"
  VERBATIM)
add_custom_target(holvikiituri_words ALL DEPENDS ${CMAKE_BINARY_DIR}/site/words.js)
configure_file(${CMAKE_SOURCE_DIR}/packaging/icons/holvikiituri-32.png
  ${CMAKE_BINARY_DIR}/site/favicon.png COPYONLY)
# The installed app's icons (the manifest's).
foreach(size 192 512)
  configure_file(${CMAKE_SOURCE_DIR}/packaging/icons/holvikiituri-app-${size}.png
    ${CMAKE_BINARY_DIR}/site/icon-${size}.png COPYONLY)
endforeach()
# Once every other file of the site is there: its version (version.js) and the service worker
# that keeps the site offline (sw.js, from its template), cmake/site_version.cmake.
set(HK_SITE_WORKER ${CMAKE_SOURCE_DIR}/src/backend/web/page/sw.js)
list(TRANSFORM HK_PAGE_FILES PREPEND ${CMAKE_SOURCE_DIR}/src/backend/web/page/
  OUTPUT_VARIABLE HK_PAGE_SOURCES)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/site/sw.js ${CMAKE_BINARY_DIR}/site/version.js
  COMMAND ${CMAKE_COMMAND} -DSITE=${CMAKE_BINARY_DIR}/site -DTEMPLATE=${HK_SITE_WORKER}
    -P ${CMAKE_SOURCE_DIR}/cmake/site_version.cmake
  DEPENDS holvikiituri_web holvikiituri_words ${HK_SITE_WORKER} ${HK_PAGE_SOURCES}
    ${CMAKE_SOURCE_DIR}/cmake/site_version.cmake
  VERBATIM)
add_custom_target(site_version ALL DEPENDS ${CMAKE_BINARY_DIR}/site/sw.js)

# The corpus's in-process throughput under node, for the figures (tools/corpus_throughput.cpp).
add_executable(corpus_throughput tools/corpus_throughput.cpp)
target_link_libraries(corpus_throughput PRIVATE hkcore)
set_target_properties(corpus_throughput PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/node)
target_link_options(corpus_throughput PRIVATE -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sSINGLE_FILE=1
  -sENVIRONMENT=node -sTOTAL_STACK=1048576)
