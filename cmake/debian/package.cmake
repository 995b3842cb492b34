# Run by cpack between the staging install and the making of the Debian package: turns the
# installed tree into a Debian system's. Keeps true: the package's programs are stripped as
# dh_strip strips them (their debug information stays in the build folder's programs, which
# carry the same build ID), share/doc/zumoka holds the license as a machine-readable Debian
# copyright file instead of LICENSE, and the changelog, whose latest entry is this version;
# every folder is open to all to read, whatever the umask of the one who made the package; the
# Depends field names the packages of the shared libraries the programs are linked with, found
# by dpkg-shlibdeps. The build folder and an install by `cmake --install` are left as they are.
set(root "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
set(doc "${root}/share/doc/${CPACK_PACKAGE_NAME}")

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status ERROR_VARIABLE said)
  if(NOT status EQUAL 0)
    string(REPLACE ";" " " command "${ARGN}")
    message(FATAL_ERROR "${command}: ${status}\n${said}")
  endif()
endfunction()

# A file the package adds, readable by all as dpkg expects whatever the umask.
function(add_document name)
  file(CHMOD "${doc}/${name}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endfunction()

# The changelog's latest entry is of the package's version.
file(STRINGS "${CPACK_ZUMOKA_DEBIAN_CHANGELOG}" latest LIMIT_COUNT 1)
if(NOT latest MATCHES "^${CPACK_PACKAGE_NAME} \\(([^)]+)\\)" OR NOT CMAKE_MATCH_1 STREQUAL CPACK_PACKAGE_VERSION)
  message(FATAL_ERROR "${CPACK_ZUMOKA_DEBIAN_CHANGELOG}: the latest entry is not of version ${CPACK_PACKAGE_VERSION}: add one")
endif()

# The installation makes its folders under the umask; dpkg makes them as the package has them.
file(GLOB_RECURSE folders LIST_DIRECTORIES true "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(folder IN LISTS folders)
  if(IS_DIRECTORY "${folder}")
    file(CHMOD "${folder}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                       WORLD_READ WORLD_EXECUTE)
  endif()
endforeach()

# The ELF files, stripped: symbols and debug sections out, and the compiler's notes; a shared
# object keeps the symbols its loading needs.
file(GLOB_RECURSE files LIST_DIRECTORIES false "${root}/*")
set(elf_files)
foreach(file IN LISTS files)
  file(READ "${file}" magic LIMIT 4 HEX)
  if(magic STREQUAL "7f454c46")
    list(APPEND elf_files "${file}")
    set(options --remove-section=.comment --remove-section=.note)
    if(file MATCHES "\\.so$")
      list(APPEND options --strip-unneeded)
    endif()
    run("${CPACK_ZUMOKA_STRIP}" ${options} "${file}")
  endif()
endforeach()

# The dependencies on the libraries' packages. dpkg-shlibdeps reads a debian/control, which it
# finds in its working folder: an empty one outside the staging tree.
set(scratch "${CPACK_TOPLEVEL_DIRECTORY}/shlibdeps")
file(MAKE_DIRECTORY "${scratch}/debian")
file(WRITE "${scratch}/debian/control" "")
execute_process(COMMAND dpkg-shlibdeps -O ${elf_files} WORKING_DIRECTORY "${scratch}"
                RESULT_VARIABLE status OUTPUT_VARIABLE substitution ERROR_VARIABLE said
                OUTPUT_STRIP_TRAILING_WHITESPACE)
file(REMOVE_RECURSE "${scratch}")
if(NOT status EQUAL 0 OR NOT substitution MATCHES "^shlibs:Depends=(.+)$")
  message(FATAL_ERROR "dpkg-shlibdeps: ${status}\n${said}")
endif()
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${CPACK_DEBIAN_PACKAGE_DEPENDS}, ${CMAKE_MATCH_1}")

# The copyright file in the machine-readable format, from LICENSE: its copyright line and its
# permission text, which is the license Debian calls Expat. Blank lines of the text are " .".
file(READ "${doc}/LICENSE" license)
if(NOT license MATCHES "\nCopyright \\([cC]\\) ([^\n]+)\n+(Permission is hereby granted.+)$")
  message(FATAL_ERROR "LICENSE is not the MIT license with one copyright line")
endif()
set(holders "${CMAKE_MATCH_1}")
string(STRIP "${CMAKE_MATCH_2}" text)
string(REPLACE "\n\n" "\n.\n" text "${text}")
string(REPLACE "\n" "\n " text "${text}")
file(WRITE "${doc}/copyright"
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: ${CPACK_PACKAGE_NAME}
Upstream-Contact: ${CPACK_DEBIAN_PACKAGE_MAINTAINER}

Files: *
Copyright: ${holders}
License: Expat
 ${text}
")
add_document(copyright)
file(REMOVE "${doc}/LICENSE")

run(gzip -9n -c "${CPACK_ZUMOKA_DEBIAN_CHANGELOG}" OUTPUT_FILE "${doc}/changelog.gz")
add_document(changelog.gz)
