# The developer tools' own logic: which Debian packages count as installed,
# and what tools/dev.sh runs, or says, to install the missing ones (against
# fakes of dpkg, apt-get and sudo). Checked once, by the native build.
if(EMSCRIPTEN OR CMAKE_CROSSCOMPILING)
  return()
endif()
add_test(NAME dev_tools_install_only_what_is_missing
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/scripts/debian_packages_check.sh
                 ${PROJECT_SOURCE_DIR}/tools/debian_packages.sh)
