# The site's version and the service worker that keeps it offline, made once every other file
# of the site is in SITE: the version is a digest of those files and of the worker's template
# TEMPLATE; version.js gives it to the pages, and sw.js (the template filled in) lists every
# file it caches, with the SHA-256 each must have. Both are written only when they change.
#   cmake -DSITE=DIR -DTEMPLATE=sw.js -P site_version.cmake
file(GLOB names RELATIVE ${SITE} ${SITE}/*)
list(REMOVE_ITEM names sw.js version.js)
list(SORT names)
set(listing "")
set(files "")
foreach(name ${names})
  if(IS_DIRECTORY ${SITE}/${name})
    continue()
  endif()
  file(SHA256 ${SITE}/${name} digest)
  string(APPEND listing "${name} ${digest}\n")
  string(APPEND files "  '${name}': '${digest}',\n")
endforeach()
file(SHA256 ${TEMPLATE} digest)
string(APPEND listing "sw.js ${digest}\n")
string(SHA256 version "${listing}")
string(SUBSTRING ${version} 0 16 version)

function(write_if_changed path text)
  if(EXISTS ${path})
    file(READ ${path} old)
    if(old STREQUAL text)
      return()
    endif()
  endif()
  file(WRITE ${path} "${text}")
endfunction()

write_if_changed(${SITE}/version.js
  "// The version of the site these files belong to (written by the build).\nself.holvikiituriVersion = '${version}';\n")
file(SHA256 ${SITE}/version.js digest)
string(APPEND files "  'version.js': '${digest}',\n")

file(READ ${TEMPLATE} worker)
string(REPLACE "'@HK_SITE_VERSION@'" "'${version}'" worker "${worker}")
string(REPLACE "/* @HK_SITE_FILES@ */" "\n${files}" worker "${worker}")
write_if_changed(${SITE}/sw.js "${worker}")
