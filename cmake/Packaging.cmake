# What is installed, and how CPack packs it: for Linux the FHS layout (a .deb
# as Debian's tools expect it, and a .tar.gz); for Windows one folder of
# files a player can read, beside the program.

# Every package's times are the commit's, so that every clone of one commit
# packs the same bytes on any day. SOURCE_DATE_EPOCH, where it is set, wins,
# as the reproducible-builds convention has it.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(PRAY_RESURRECT_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
else()
  execute_process(COMMAND git log -1 --format=%ct
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    OUTPUT_VARIABLE PRAY_RESURRECT_SOURCE_DATE_EPOCH
    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
if(NOT PRAY_RESURRECT_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
  message(STATUS "No commit time (no git, no SOURCE_DATE_EPOCH): packages take this time")
  string(TIMESTAMP PRAY_RESURRECT_SOURCE_DATE_EPOCH "%s" UTC)
endif()

set(CPACK_PACKAGE_CONTACT
  "pray-resurrect maintainers <maintainers@users.noreply.c-seed-08050ecf.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "Brings the dead creatures in a PRAY file back to life")
set(changelog ${PROJECT_SOURCE_DIR}/CHANGELOG.md)
set(changelog_script ${PROJECT_SOURCE_DIR}/cmake/changelog.cmake)

# The manual pages show the version, which is nowhere else in the programs.
configure_file(doc/pray-resurrect.1.in pray-resurrect.1 @ONLY)
configure_file(doc/pray-revive.1.in pray-revive.1 @ONLY)

if(WIN32)
  # One folder a player unpacks and opens: pray-revive.exe, the program to
  # drop creature files on, and the texts, each with Windows line ends; the
  # filter, for the command line and scripts, in a folder of its own, so
  # that pray-revive.exe is the one program at the top (the filter's hint
  # in a window of its own sends a player to the folder above it).
  set(player_texts)
  foreach(text IN ITEMS LICENSE THIRD-PARTY-NOTICES CHANGELOG.md)
    get_filename_component(name ${text} NAME_WE)
    configure_file(${text} ${name}.txt @ONLY NEWLINE_STYLE CRLF)
    list(APPEND player_texts ${PROJECT_BINARY_DIR}/${name}.txt)
  endforeach()
  # The players' guides, one a language, each under the name its catalog
  # gives it, with the folder's name and the web page's address where the
  # build was given it (a file that changes with the address, for the
  # guides to depend on).
  set(windows_folder ${PROJECT_NAME}-${PROJECT_VERSION}-win64)
  set(CPACK_PACKAGE_FILE_NAME ${windows_folder})
  file(CONFIGURE OUTPUT page-url.txt CONTENT "${PRAY_RESURRECT_PAGE_URL}")
  set(guides)
  foreach(catalog IN LISTS text_catalogs)
    file(READ ${catalog} catalog_text)
    string(JSON guide GET "${catalog_text}" guide File)
    add_custom_command(OUTPUT ${guide}
      COMMAND ${CMAKE_COMMAND} -DCATALOG=${catalog} -DOUTPUT=${PROJECT_BINARY_DIR}/${guide}
        -DFOLDER=${windows_folder} "-DPAGE_URL=${PRAY_RESURRECT_PAGE_URL}"
        -P ${PROJECT_SOURCE_DIR}/cmake/player_guide.cmake
      DEPENDS ${catalog} cmake/player_guide.cmake ${PROJECT_BINARY_DIR}/page-url.txt
      VERBATIM)
    list(APPEND guides ${PROJECT_BINARY_DIR}/${guide})
  endforeach()
  add_custom_target(player-guides ALL DEPENDS ${guides})
  list(APPEND player_texts ${guides})

  # Product, version, description and copyright in the program's
  # properties.
  enable_language(RC)
  foreach(program IN ITEMS pray-resurrect pray-revive)
    if(program STREQUAL "pray-revive")
      set(PROGRAM_DESCRIPTION "Revives the creature files dropped onto it, each beside itself")
    else()
      set(PROGRAM_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION_SUMMARY}")
    endif()
    set(PROGRAM_NAME ${program})
    configure_file(windows/version.rc.in ${program}-version.rc @ONLY)
    target_sources(${program} PRIVATE ${PROJECT_BINARY_DIR}/${program}-version.rc)
  endforeach()

  install(TARGETS pray-revive RUNTIME DESTINATION .)
  install(TARGETS pray-resurrect RUNTIME DESTINATION command-line)
  install(FILES ${player_texts} DESTINATION .)
else()
  include(GNUInstallDirs)
  find_program(GZIP_EXECUTABLE gzip REQUIRED)
  # Compressed as Debian's policy asks, at the highest level and without a
  # name or time in the header. The changelog is in Debian's format, which
  # dpkg and apt read, made from CHANGELOG.md.
  add_custom_command(OUTPUT pray-resurrect.1.gz pray-revive.1.gz changelog.gz
    COMMAND ${GZIP_EXECUTABLE} -9n -c pray-resurrect.1 > pray-resurrect.1.gz
    COMMAND ${GZIP_EXECUTABLE} -9n -c pray-revive.1 > pray-revive.1.gz
    COMMAND ${CMAKE_COMMAND} -DCHANGELOG=${changelog} -DFORMAT=debian
      -DVERSION=${PROJECT_VERSION} -DPACKAGE=${PROJECT_NAME} "-DMAINTAINER=${CPACK_PACKAGE_CONTACT}"
      -DOUTPUT=${PROJECT_BINARY_DIR}/changelog -P ${changelog_script}
    COMMAND ${GZIP_EXECUTABLE} -9n -f changelog
    DEPENDS ${PROJECT_BINARY_DIR}/pray-resurrect.1 ${PROJECT_BINARY_DIR}/pray-revive.1
      ${changelog} ${changelog_script}
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
    VERBATIM)
  add_custom_target(compressed-docs ALL DEPENDS pray-resurrect.1.gz pray-revive.1.gz changelog.gz)
  # Debian's machine-readable copyright file, with the licence's text from
  # LICENSE.
  file(STRINGS LICENSE licence_lines)
  list(FILTER licence_lines EXCLUDE REGEX "^(MIT License|Copyright .*)$")
  list(JOIN licence_lines "\n" licence_text)
  string(STRIP "${licence_text}" licence_text)
  string(REGEX REPLACE "\n\n" "\n.\n" licence_text "${licence_text}")
  string(REPLACE "\n" "\n " DEBIAN_LICENCE_TEXT "${licence_text}")
  configure_file(packaging/debian-copyright.in copyright @ONLY)

  install(TARGETS pray-resurrect pray-revive RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PROJECT_BINARY_DIR}/pray-resurrect.1.gz ${PROJECT_BINARY_DIR}/pray-revive.1.gz
    DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  # The licence and the notices of the libraries linked in go with every
  # package.
  install(FILES README.md LICENSE THIRD-PARTY-NOTICES ${PROJECT_BINARY_DIR}/copyright
    ${PROJECT_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
  # The lists of messages, where the README's links lead.
  install(FILES doc/pray-resurrect-messages.md doc/pray-revive-messages.md
    DESTINATION ${CMAKE_INSTALL_DOCDIR}/doc)
endif()

set(CPACK_PACKAGE_DESCRIPTION
  "pray-resurrect revives the dead creatures of a creature file exported from
the Creatures games (a PRAY file): it reads the file on standard input and
writes it on standard output with every dead creature alive again. Nothing
else in the file changes. pray-revive revives many files at once, each
beside itself.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
# A file with the package's SHA-256 sum beside each package.
set(CPACK_PACKAGE_CHECKSUM SHA256)
set(CPACK_STRIP_FILES ON)
if(WIN32)
  set(CPACK_GENERATOR ZIP)
else()
  set(CPACK_GENERATOR TGZ DEB)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Each package is packed again in a fixed order, with the commit's time:
# CPack's own order is the file system's.
set(CPACK_SOURCE_DATE_EPOCH "${PRAY_RESURRECT_SOURCE_DATE_EPOCH}")
set(CPACK_REPACK_SCRIPT ${PROJECT_SOURCE_DIR}/tools/repack.sh)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/CPackRepack.cmake)
# Installing and packing take what the build made and build nothing more,
# so that a package preset builds what the packages hold and not the tests.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
include(CPack)
