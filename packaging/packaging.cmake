# What an installed kit holds beyond the programs (icons, desktop entries, metainfo,
# licences), and the .deb and .tar.gz that CPack makes of it. Included last by the root
# CMakeLists, so every program's own install rule is already known.

# A Windows build makes its own kit, a zip.
if(WIN32)
    return()
endif()

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(grix_doc_dir "${CMAKE_INSTALL_DATADIR}/doc/grix")
set(grix_generated "${CMAKE_BINARY_DIR}/packaging")

# The icon is the kit's, not only the game's: the lesson's desktop entry shows it too.
foreach(size 16 32 48 64 128)
    install(FILES "${PROJECT_SOURCE_DIR}/game/assets/icon-${size}.png"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps"
        RENAME grix.png)
endforeach()
install(FILES "${CMAKE_CURRENT_LIST_DIR}/org.vantomeri.GrixLezione.desktop"
    DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")

if(GRIX_BUILD_GAME)
    # The homepage is a build setting and may hold characters XML reserves.
    set(grix_site_url_xml "${GRIX_SITE_URL}")
    string(REPLACE "&" "&amp;" grix_site_url_xml "${grix_site_url_xml}")
    string(REPLACE "<" "&lt;" grix_site_url_xml "${grix_site_url_xml}")
    string(REPLACE ">" "&gt;" grix_site_url_xml "${grix_site_url_xml}")
    configure_file("${CMAKE_CURRENT_LIST_DIR}/org.vantomeri.Grixrete.metainfo.xml.in"
        "${grix_generated}/org.vantomeri.Grixrete.metainfo.xml" @ONLY)
    install(FILES "${grix_generated}/org.vantomeri.Grixrete.metainfo.xml"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
    install(FILES "${CMAKE_CURRENT_LIST_DIR}/org.vantomeri.Grixrete.desktop"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
    install(FILES "${PROJECT_SOURCE_DIR}/game/assets/fonts/OFL.txt" DESTINATION "${grix_doc_dir}")
endif()

# Debian's copyright file carries the licence texts themselves, each line indented by one
# blank and each empty line written as " .".
function(grix_copyright_text out file)
    file(READ "${file}" text)
    string(REGEX REPLACE "\n+$" "" text "${text}")
    string(REGEX REPLACE "\n[ \t]*\n" "\n.\n" text "${text}")
    string(REGEX REPLACE "\n[ \t]*\n" "\n.\n" text "${text}")
    string(REPLACE "\n" "\n " text " ${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()
grix_copyright_text(grix_expat_text "${PROJECT_SOURCE_DIR}/LICENSE")
set(grix_font_copyright "")
set(grix_font_licence "")
if(GRIX_BUILD_GAME)
    set(grix_font_copyright "Files: game/assets/fonts/*
Copyright: 2014-2016 Craig Rozynski
           2014 Hrant Papazian
           2016 Brandon Schoech
License: OFL-1.1
Comment: Comic Neue Bold and Bold Italic, built into Grixrete unmodified.

")
    grix_copyright_text(grix_ofl_text "${PROJECT_SOURCE_DIR}/game/assets/fonts/OFL.txt")
    set(grix_font_licence "\nLicense: OFL-1.1\n${grix_ofl_text}\n")
endif()
configure_file("${CMAKE_CURRENT_LIST_DIR}/debian/copyright.in" "${grix_generated}/copyright" @ONLY)

configure_file("${CMAKE_CURRENT_LIST_DIR}/debian/changelog.in" "${grix_generated}/changelog"
    @ONLY)
file(STRINGS "${grix_generated}/changelog" grix_changelog_top LIMIT_COUNT 1)
if(NOT grix_changelog_top MATCHES "^grix \\(${PROJECT_VERSION}\\) ")
    message(FATAL_ERROR "packaging/debian/changelog.in must begin with an entry for version "
                        "${PROJECT_VERSION}, the project's version; it begins: ${grix_changelog_top}")
endif()
# Debian wants it compressed to the maximum and without a time stamp, so that two builds
# give the same bytes.
find_program(GRIX_GZIP gzip REQUIRED)
add_custom_command(OUTPUT "${grix_generated}/changelog.gz"
    COMMAND "${GRIX_GZIP}" -9nc "${grix_generated}/changelog" > "${grix_generated}/changelog.gz"
    DEPENDS "${grix_generated}/changelog"
    VERBATIM)
add_custom_target(grix_changelog ALL DEPENDS "${grix_generated}/changelog.gz")

# One manual page per installed program, in Italian like the rest of the kit.
set(grix_manual_pages Grixstat Grixnbtstat Grixnet)
if(GRIX_BUILD_GAME)
    list(APPEND grix_manual_pages Grixrete)
endif()
if(TARGET grix-lezione)
    list(APPEND grix_manual_pages grix-lezione)
endif()
foreach(page IN LISTS grix_manual_pages)
    set(page_source "${PROJECT_SOURCE_DIR}/docs/man/${page}.1.in")
    set(page_file "${grix_generated}/man/${page}.1")
    configure_file("${page_source}" "${page_file}" @ONLY)
    add_custom_command(OUTPUT "${page_file}.gz"
        COMMAND "${GRIX_GZIP}" -9nc "${page_file}" > "${page_file}.gz"
        DEPENDS "${page_file}"
        VERBATIM)
    list(APPEND grix_compressed_pages "${page_file}.gz")
endforeach()
add_custom_target(grix_manual_pages ALL DEPENDS ${grix_compressed_pages})
install(FILES ${grix_compressed_pages} DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")

install(FILES
    "${PROJECT_SOURCE_DIR}/LICENSE"
    "${grix_generated}/copyright"
    "${grix_generated}/changelog.gz"
    DESTINATION "${grix_doc_dir}")
# The sudo rule that lets a teacher check the lab from their own computer: an example for the
# administrator to copy, never enabled by the package.
install(FILES "${CMAKE_CURRENT_LIST_DIR}/examples/grix-lezione.sudoers"
    DESTINATION "${grix_doc_dir}/examples")

# Read by lintian: what it would misread in this package, and why.
install(FILES "${CMAKE_CURRENT_LIST_DIR}/debian/lintian-overrides"
    DESTINATION "${CMAKE_INSTALL_DATADIR}/lintian/overrides" RENAME grix)

set(CPACK_GENERATOR "DEB;TGZ")
set(CPACK_PACKAGE_NAME grix)
set(CPACK_PACKAGE_VENDOR "${GRIX_VENDOR}")
set(CPACK_PACKAGE_CONTACT "Dalvorin <${GRIX_AUTHOR_EMAIL}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "lesson kit on reaching a Windows file share, for Italian learners")
set(CPACK_PACKAGE_DIRECTORY "${CMAKE_BINARY_DIR}/packages")
string(TOLOWER "grix-${PROJECT_VERSION}-${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR}"
    CPACK_PACKAGE_FILE_NAME)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${GRIX_SITE_URL}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# grix-lezione apri opens a terminal when there is one and explains itself when not.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS x-terminal-emulator)
if(GRIX_BUILD_GAME)
    # Loaded by name at run time, so dpkg-shlibdeps cannot see it: Qt's own Italian texts.
    set(CPACK_DEBIAN_PACKAGE_DEPENDS qt6-translations-l10n)
endif()
# Debian's long description; CPack puts the summary above it and indents it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Grix stages, for Italian-speaking learners, a lesson on reaching the shared
folder of a Windows server over NetBIOS. Three console tools imitate the
name-table query, the name-cache reload and the share listing of a Windows
prompt in one fixed scenario; the learner writes the server's entry into the
hosts file of a lesson folder of their own, which the launcher grix-lezione
prepares, checks and resets. Nothing touches a real network.")
if(GRIX_BUILD_GAME)
    string(APPEND CPACK_DEBIAN_PACKAGE_DESCRIPTION "

The game window Grixrete, an imitation of the dialog that connects a network
drive, checks the learner's answer and ends the lesson.")
endif()

include(CPack)
