# Completes a site folder after its tindara.js and tindara.wasm are linked:
# the page, its script, the manifest, the icons, the recordings and the
# service worker, which lists every file with its SHA-256 and whose cache
# name carries a stamp of them all (so a new build replaces the cached one).
#   cmake -DPAGE=<shell/web/page> -DSITE=<folder> -DICONS=<assets/icon> -DVERSION=x.y.z
#         [-DSOUNDS=<sounds.bin>] [-DSCRIPTS=<script>,<script>...] -P site.cmake
# SOUNDS is copied in under a name stamped with its hash (without it, the
# folder's own stays); SCRIPTS (a test page's) are copied beside the page's
# own and loaded before it.
set(PROJECT_VERSION ${VERSION})
get_filename_component(SITE ${SITE} ABSOLUTE)

# The page's script: its parts, in this order, in one function, without
# their whole-line comments and indentation (a third of them; every visit
# downloads the script).
set(parts core screen timer input storage controls sounds updates start)
set(script "'use strict';\n(() => {\n")
foreach(part ${parts})
  file(READ ${PAGE}/${part}.js text)
  string(APPEND script "${text}\n")
endforeach()
string(APPEND script "})();\n")
string(REGEX REPLACE "\n[ \t]*//[^\n]*" "" script "${script}")
string(REGEX REPLACE "\n[ \t]+" "\n" script "${script}")
file(WRITE ${SITE}/page.js.new "${script}")
file(COPY_FILE ${SITE}/page.js.new ${SITE}/page.js ONLY_IF_DIFFERENT)
file(REMOVE ${SITE}/page.js.new)

set(files index.html page.js tindara.js tindara.wasm manifest.webmanifest)

set(TINDARA_EXTRA_SCRIPTS "")
if(SCRIPTS)
  string(REPLACE "," ";" scripts "${SCRIPTS}")
  foreach(script ${scripts})
    get_filename_component(name ${script} NAME)
    configure_file(${script} ${SITE}/${name} COPYONLY)
    string(APPEND TINDARA_EXTRA_SCRIPTS "<script src=\"${name}\"></script>\n")
    list(APPEND files ${name})
  endforeach()
endif()

if(SOUNDS)
  file(SHA256 ${SOUNDS} hash)
  string(SUBSTRING ${hash} 0 12 hash)
  set(TINDARA_SOUNDS_FILE sounds-${hash}.bin)
  file(GLOB stale ${SITE}/sounds-*.bin)
  list(REMOVE_ITEM stale ${SITE}/${TINDARA_SOUNDS_FILE})
  if(stale)
    file(REMOVE ${stale})
  endif()
  configure_file(${SOUNDS} ${SITE}/${TINDARA_SOUNDS_FILE} COPYONLY)
else()
  file(GLOB kept RELATIVE ${SITE} ${SITE}/sounds-*.bin)
  set(TINDARA_SOUNDS_FILE "${kept}")
endif()
if(TINDARA_SOUNDS_FILE)
  list(APPEND files ${TINDARA_SOUNDS_FILE})
endif()

configure_file(${PAGE}/index.html.in ${SITE}/index.html @ONLY)
configure_file(${PAGE}/manifest.webmanifest.in ${SITE}/manifest.webmanifest @ONLY)
file(MAKE_DIRECTORY ${SITE}/icons)
foreach(size 16 32 48 256)
  configure_file(${ICONS}/tindara-${size}.png ${SITE}/icons/tindara-${size}.png COPYONLY)
  list(APPEND files icons/tindara-${size}.png)
endforeach()

set(hashes "")
set(TINDARA_SITE_FILES "")
foreach(name ${files})
  file(SHA256 ${SITE}/${name} hash)
  string(APPEND hashes ${hash})
  string(APPEND TINDARA_SITE_FILES "  '${name}': '${hash}',\n")
endforeach()
string(SHA256 stamp "${VERSION}${hashes}")
string(SUBSTRING ${stamp} 0 12 TINDARA_SITE_STAMP)
configure_file(${PAGE}/sw.js.in ${SITE}/sw.js @ONLY)
