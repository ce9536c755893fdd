# The package's checks (label "package"). package_deb makes the package of
# this build in <build>/deb; the others read it. tools/dev.sh runs them on its
# Release build (tools/dev.sh package), and skips them in the other passes.
set(check ${CMAKE_CURRENT_SOURCE_DIR}/check_package.sh)
set(test_deb ${PROJECT_BINARY_DIR}/deb)

add_test(NAME package_manual_page COMMAND bash ${check} manual ${CMAKE_CURRENT_BINARY_DIR}/texts/tindara.6
                                                ${CMAKE_CURRENT_BINARY_DIR}/texts/tindara-headless.6)
add_test(NAME package_deb COMMAND bash ${check} build ${PROJECT_BINARY_DIR} ${test_deb})
set_tests_properties(package_deb PROPERTIES FIXTURES_SETUP tindara_deb)
add_test(NAME package_lintian COMMAND bash ${check} lintian ${test_deb})
add_test(NAME package_contents COMMAND bash ${check} contents ${test_deb} ${PROJECT_BINARY_DIR})
add_test(NAME package_metadata COMMAND bash ${check} tree ${test_deb})
add_test(NAME package_versions
         COMMAND bash ${check} versions ${PROJECT_SOURCE_DIR} ${PROJECT_VERSION} ${test_deb}
                 $<TARGET_FILE:tindara> $<TARGET_FILE:tindara-headless>)
set_tests_properties(package_lintian package_contents package_metadata package_versions
                     PROPERTIES FIXTURES_REQUIRED tindara_deb)
set_tests_properties(package_manual_page package_deb package_lintian package_contents
                     package_metadata package_versions
                     PROPERTIES LABELS package SKIP_RETURN_CODE 77 TIMEOUT 300)
