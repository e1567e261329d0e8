# The build settings, as cache entries with their defaults, and their names in
# GRIX_BUILD_SETTINGS. The list itself is build_settings.txt, which the scripts read too.
set(grix_settings_list "${CMAKE_CURRENT_LIST_DIR}/build_settings.txt")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${grix_settings_list}")
file(STRINGS "${grix_settings_list}" grix_setting_rows REGEX "^GRIX_")
set(GRIX_BUILD_SETTINGS "")
foreach(row IN LISTS grix_setting_rows)
    string(REPLACE "|" ";" fields "${row}")
    list(GET fields 0 name)
    list(GET fields 1 default)
    list(GET fields 2 help)
    set(${name} "${default}" CACHE STRING "${help}")
    list(APPEND GRIX_BUILD_SETTINGS ${name})
endforeach()
