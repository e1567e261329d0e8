# GRIX_SANITIZE=ON builds every program and test with AddressSanitizer (leaks included) and
# UndefinedBehaviorSanitizer, and makes `ctest` in that build stop a program at its first
# report, so a test fails whatever status it expected.
grix_switch(GRIX_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

if(GRIX_SANITIZE)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "^(GNU|Clang)$")
        message(FATAL_ERROR "GRIX_SANITIZE needs g++ or clang++, not ${CMAKE_CXX_COMPILER_ID}.")
    endif()
    set(grix_sanitizer_flags
        -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_compile_options(${grix_sanitizer_flags})
    add_link_options(${grix_sanitizer_flags})

    # Status 1 is what the console tools end with, so a report gets a status of its own.
    set(grix_report "halt_on_error=1:exitcode=86")
    # No record of the thread-local blocks of libraries loaded later (intercept_tls_get_addr):
    # clang 14's guesses a block's size from the bytes before it whenever the block starts 16
    # bytes into a page. The JPEG plugin's library gets such a block from the sanitizer's own
    # allocator, and the leak check at exit then crashed on the heap bytes it read. Leaks are
    # still found without it; only those blocks' contents go unscanned.
    set(GRIX_ASAN_OPTIONS "${grix_report}:detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:intercept_tls_get_addr=0")
    set(GRIX_UBSAN_OPTIONS "${grix_report}:print_stacktrace=1")
    # The leaks known outside our code (lsan-suppressions.txt) are built into every program,
    # as the leak check's default list: a file named in LSAN_OPTIONS would have to be
    # readable by every user the tests start a program as, wherever the project lies.
    file(STRINGS "${CMAKE_CURRENT_LIST_DIR}/lsan-suppressions.txt" grix_leaks REGEX "^leak:")
    list(JOIN grix_leaks "\\n" grix_leaks)
    file(CONFIGURE OUTPUT "${CMAKE_BINARY_DIR}/lsan_default_suppressions.cpp" CONTENT
        "extern \"C\" const char* __lsan_default_suppressions() { return \"${grix_leaks}\\n\"; }\n")
    add_library(grix_lsan_suppressions OBJECT "${CMAKE_BINARY_DIR}/lsan_default_suppressions.cpp")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/lsan-suppressions.txt")
    link_libraries(grix_lsan_suppressions)
    configure_file("${CMAKE_CURRENT_LIST_DIR}/sanitizer_environment.cmake.in"
        "${CMAKE_BINARY_DIR}/sanitizer_environment.cmake" @ONLY)
    set_property(DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY TEST_INCLUDE_FILES
        "${CMAKE_BINARY_DIR}/sanitizer_environment.cmake")
endif()
