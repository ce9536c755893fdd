# Completes a site folder after its tindara.js and tindara.wasm are linked:
# the page, its script, the manifest, the icons and the service worker, whose
# cache name carries the version and a stamp of the files it caches (so a new
# build replaces the cached one).
#   cmake -DPAGE=<shell/web/page> -DSITE=<folder> -DICONS=<assets/icon> -DVERSION=x.y.z
#         [-DSCRIPTS=<script>,<script>...] -P site.cmake
# SCRIPTS (a test page's) are copied beside the page's own and loaded before it.
set(PROJECT_VERSION ${VERSION})
set(TINDARA_EXTRA_SCRIPTS "")
if(SCRIPTS)
  string(REPLACE "," ";" scripts "${SCRIPTS}")
  foreach(script ${scripts})
    get_filename_component(name ${script} NAME)
    configure_file(${script} ${SITE}/${name} COPYONLY)
    string(APPEND TINDARA_EXTRA_SCRIPTS "<script src=\"${name}\"></script>\n")
  endforeach()
endif()
configure_file(${PAGE}/index.html.in ${SITE}/index.html @ONLY)
configure_file(${PAGE}/manifest.webmanifest.in ${SITE}/manifest.webmanifest @ONLY)
# The page's script without its whole-line comments and indentation: they are
# a third of it, and every visit downloads it.
file(READ ${PAGE}/page.js script)
string(REGEX REPLACE "\n[ \t]*//[^\n]*" "" script "${script}")
string(REGEX REPLACE "\n[ \t]+" "\n" script "${script}")
file(WRITE ${SITE}/page.js.new "${script}")
file(COPY_FILE ${SITE}/page.js.new ${SITE}/page.js ONLY_IF_DIFFERENT)
file(REMOVE ${SITE}/page.js.new)
file(MAKE_DIRECTORY ${SITE}/icons)
foreach(size 16 32 48 256)
  configure_file(${ICONS}/tindara-${size}.png ${SITE}/icons/tindara-${size}.png COPYONLY)
endforeach()
set(hashes "")
foreach(name index.html page.js tindara.js tindara.wasm manifest.webmanifest)
  file(SHA256 ${SITE}/${name} hash)
  string(APPEND hashes ${hash})
endforeach()
string(SHA256 stamp "${hashes}")
string(SUBSTRING ${stamp} 0 12 TINDARA_SITE_STAMP)
configure_file(${PAGE}/sw.js.in ${SITE}/sw.js @ONLY)
