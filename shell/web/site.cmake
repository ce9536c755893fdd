# Makes a site folder after its tindara.js and tindara.wasm are linked: the
# page, its script, the loader and the wasm, the manifest, the icons, the
# recordings and the service worker, which lists every file with its SHA-256
# and whose cache name carries a stamp of them all (so a new build replaces
# the cached one).
#   cmake -DPAGE=<shell/web/page> -DSITE=<folder> -DICONS=<assets/icon> -DVERSION=x.y.z
#         [-DLINKED=<folder>] [-DSOUNDS=<sounds.bin>] [-DSCRIPTS=<script>,<script>...]
#         [-DNODE=<node>] -P site.cmake
# LINKED holds the link's tindara.js and tindara.wasm (without it, the
# folder's own stay); SOUNDS is copied in under a name stamped with its hash
# (without it, the folder's own stays); SCRIPTS (a test page's) are copied
# beside the page's own and loaded before it. With NODE and Debian's
# node-terser the scripts are minified (shell/web/minify.cjs).
set(PROJECT_VERSION ${VERSION})
get_filename_component(SITE ${SITE} ABSOLUTE)
file(MAKE_DIRECTORY ${SITE})

set(minifier "")
if(NODE AND EXISTS /usr/share/nodejs/terser/package.json)
  set(minifier ${CMAKE_CURRENT_LIST_DIR}/minify.cjs)
endif()
# A script into the site, minified where it can be; `stamp` keeps the hash of
# what was minified last, so an unchanged script is not minified again.
function(site_script from to stamp)
  file(SHA256 ${from} hash)
  if(minifier AND EXISTS ${stamp} AND EXISTS ${to})
    file(READ ${stamp} last)
    if(last STREQUAL hash)
      return()
    endif()
  endif()
  if(minifier)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs ${NODE} ${minifier} ${from} ${to}.new
                    RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "could not minify ${from}")
    endif()
    file(COPY_FILE ${to}.new ${to} ONLY_IF_DIFFERENT)
    file(REMOVE ${to}.new)
    file(WRITE ${stamp} ${hash})
  else()
    file(COPY_FILE ${from} ${to} ONLY_IF_DIFFERENT)
  endif()
endfunction()

if(LINKED)
  site_script(${LINKED}/tindara.js ${SITE}/tindara.js ${LINKED}/tindara.js.minified)
  file(COPY_FILE ${LINKED}/tindara.wasm ${SITE}/tindara.wasm ONLY_IF_DIFFERENT)
  set(scratch ${LINKED})
else()
  set(scratch ${SITE})
endif()

# The page's script: its parts, in this order, in one function, without
# their whole-line comments and indentation (a third of them; every visit
# downloads the script).
set(parts core screen timer input pads storage controls awake sounds updates replays start)
set(script "'use strict';\n(() => {\n")
foreach(part ${parts})
  file(READ ${PAGE}/${part}.js text)
  string(APPEND script "${text}\n")
endforeach()
string(APPEND script "})();\n")
string(REGEX REPLACE "\n[ \t]*//[^\n]*" "" script "${script}")
string(REGEX REPLACE "\n[ \t]+" "\n" script "${script}")
file(WRITE ${scratch}/page.js.joined "${script}")
site_script(${scratch}/page.js.joined ${SITE}/page.js ${scratch}/page.js.minified)
file(REMOVE ${scratch}/page.js.joined)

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
configure_file(${PAGE}/sw.js.in ${scratch}/sw.js.made @ONLY)
site_script(${scratch}/sw.js.made ${SITE}/sw.js ${scratch}/sw.js.minified)
file(REMOVE ${scratch}/sw.js.made)
