# The quick tests (label `quick`): the console tools and the launcher, with no Qt, no Wine,
# no desktop and no hundred-second pause, for `ctest --preset quick`.
#   grix_quick_discovered_tests(TARGET LABEL): every test that gtest_discover_tests finds in
#   TARGET gets the labels LABEL and quick. Its PROPERTIES take a single value for each
#   property, so the labels are set by a file that CTest reads after the discovered list.
function(grix_quick_discovered_tests target label)
    set(file "${CMAKE_CURRENT_BINARY_DIR}/${target}_quick.cmake")
    file(WRITE "${file}"
        "if(${target}_TESTS)\n"
        "    set_tests_properties(\${${target}_TESTS} PROPERTIES LABELS \"${label};quick\")\n"
        "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${file}")
endfunction()
