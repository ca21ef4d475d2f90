# Float text (src/platform/text/float_text.cpp): fast_float reads it and fmt, header-only,
# finds the shortest digits. Both are Debian's headers (libfast-float-dev, libfmt-dev) and need
# no compiled library, so the Emscripten build takes the same ones.
# HK_CORE_TARGET names the library that takes them: hkcore, or the fuzz build's own core.
if(EMSCRIPTEN)
  # Emscripten looks for headers only in its own sysroot, and the host's /usr/include must not
  # come in whole (its C library is not Emscripten's): a folder of links to the two.
  set(HK_HOST_HEADERS ${CMAKE_BINARY_DIR}/host-headers)
  foreach(pair "fmt;fmt/format.h" "fast_float;fast_float/fast_float.h")
    list(GET pair 0 lib)
    list(GET pair 1 header)
    find_path(HK_${lib}_INCLUDE ${header} PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
    file(MAKE_DIRECTORY ${HK_HOST_HEADERS})
    file(CREATE_LINK ${HK_${lib}_INCLUDE}/${lib} ${HK_HOST_HEADERS}/${lib} SYMBOLIC)
  endforeach()
  target_include_directories(${HK_CORE_TARGET} SYSTEM PRIVATE ${HK_HOST_HEADERS})
  target_compile_definitions(${HK_CORE_TARGET} PRIVATE FMT_HEADER_ONLY=1)
else()
  find_package(fmt REQUIRED)
  find_package(FastFloat REQUIRED)
  target_link_libraries(${HK_CORE_TARGET} PRIVATE fmt::fmt-header-only FastFloat::fast_float)
endif()
