# What an installation holds beside the programs and the libraries: the CMake
# package and the pkg-config files that let other projects build on the
# libraries, and the Debian package made by cpack. Included once every
# library folder has been read.
include(CMakePackageConfigHelpers)

set(KARTOVIA_CMAKE_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/kartovia)
set(KARTOVIA_PKG_CONFIG_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
get_property(KARTOVIA_LIBRARIES GLOBAL PROPERTY KARTOVIA_LIBRARIES)

# The components of find_package(kartovia), one for each library, in the
# order in which find_package names them.
set(KARTOVIA_COMPONENTS platform options data report console alerts terminal)
set(listed ${KARTOVIA_COMPONENTS})
set(declared ${KARTOVIA_LIBRARIES})
list(SORT listed)
list(SORT declared)
if(NOT listed STREQUAL declared)
  message(FATAL_ERROR "The components (${KARTOVIA_COMPONENTS}) are not the libraries (${KARTOVIA_LIBRARIES}): name each library once in KARTOVIA_COMPONENTS")
endif()

# Each library and each small target that they link is a part of the CMake
# package of its own, kartovia-PART-targets.cmake, so that find_package
# brings in what its components link and nothing else: a target of a
# component not asked for is not there to be linked by mistake.
foreach(library IN LISTS KARTOVIA_LIBRARIES)
  install(TARGETS ${library} EXPORT kartovia-${library}
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
    FILE_SET HEADERS DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
endforeach()

# The generated version header, for programs that print the version of the
# libraries they were built with, beside the folders of the headers.
install(FILES ${KARTOVIA_INCLUDE_ROOT}/kartovia/kartovia_version.hpp
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/kartovia)
install(TARGETS kartovia_version EXPORT kartovia-version)

# The result types of outcome/ go with the installation once an installed
# header includes them; the target goes anyway, as the libraries link it.
get_property(public_headers GLOBAL PROPERTY KARTOVIA_PUBLIC_HEADERS)
set(outcome_included FALSE)
foreach(header IN LISTS public_headers)
  file(STRINGS ${header} includes REGEX "^#include \"(kartovia/)?outcome/")
  if(includes)
    set(outcome_included TRUE)
  endif()
endforeach()
if(outcome_included)
  install(TARGETS outcome EXPORT kartovia-outcome FILE_SET HEADERS DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
else()
  install(TARGETS outcome EXPORT kartovia-outcome FILE_SET HEADERS EXCLUDE_FROM_ALL DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
endif()

# What each part links of the others, for the package to bring in first.
set(KARTOVIA_PARTS outcome kartovia_version ${KARTOVIA_LIBRARIES})
set(KARTOVIA_PART_NEEDS "")
foreach(part IN LISTS KARTOVIA_PARTS)
  get_target_property(export_name ${part} EXPORT_NAME)
  get_target_property(type ${part} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(linked ${part} INTERFACE_LINK_LIBRARIES)
  else()
    get_target_property(linked ${part} LINK_LIBRARIES)
  endif()
  set(needs "")
  foreach(library IN LISTS linked)
    if(library IN_LIST KARTOVIA_PARTS)
      get_target_property(needed ${library} EXPORT_NAME)
      list(APPEND needs ${needed})
    endif()
  endforeach()
  string(APPEND KARTOVIA_PART_NEEDS "set(_kartovia_needs_${export_name} ${needs})\n")
  install(EXPORT kartovia-${export_name} NAMESPACE kartovia::
    FILE kartovia-${export_name}-targets.cmake DESTINATION ${KARTOVIA_CMAKE_PACKAGE_DIR})
endforeach()

configure_package_config_file(cmake/kartovia-config.cmake.in
  ${PROJECT_BINARY_DIR}/package/kartovia-config.cmake
  INSTALL_DESTINATION ${KARTOVIA_CMAKE_PACKAGE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/package/kartovia-config-version.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES
  ${PROJECT_BINARY_DIR}/package/kartovia-config.cmake
  ${PROJECT_BINARY_DIR}/package/kartovia-config-version.cmake
  DESTINATION ${KARTOVIA_CMAKE_PACKAGE_DIR})

# A pkg-config directory's own place as its prefix, so that the files hold
# true wherever the installation is put (cmake --install --prefix, cpack).
function(kartovia_pkg_config_dir_path variable dir)
  if(IS_ABSOLUTE "${dir}")
    set(${variable} "${dir}" PARENT_SCOPE)
  else()
    set(${variable} "\${prefix}/${dir}" PARENT_SCOPE)
  endif()
endfunction()

# kartovia_pkg_config_file(LIBRARY): kartovia-LIBRARY.pc, requiring the
# modules of the tree's libraries it links and those it names itself.
function(kartovia_pkg_config_file name)
  get_target_property(description ${name} KARTOVIA_DESCRIPTION)
  get_target_property(requires ${name} KARTOVIA_PKG_CONFIG_REQUIRES)
  get_target_property(linked ${name} LINK_LIBRARIES)
  set(modules "")
  foreach(library IN LISTS linked)
    if(library IN_LIST KARTOVIA_LIBRARIES)
      list(APPEND modules kartovia-${library})
    endif()
  endforeach()
  list(APPEND modules ${requires})
  list(JOIN modules " " pc_requires)
  # The include directories, the language level and the definitions its
  # headers need, as the exported target carries them.
  set(pc_cflags "")
  get_target_property(directories ${name} INTERFACE_INCLUDE_DIRECTORIES)
  foreach(directory IN LISTS directories)
    if(directory MATCHES "^\\$<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}(/.*)?>$")
      string(APPEND pc_cflags " -I\${includedir}${CMAKE_MATCH_1}")
    elseif(directory MATCHES "^\\$<INSTALL_INTERFACE:")
      message(FATAL_ERROR "${name}: an installed include directory outside ${CMAKE_INSTALL_INCLUDEDIR}: ${directory}")
    endif()
  endforeach()
  get_target_property(features ${name} INTERFACE_COMPILE_FEATURES)
  foreach(feature IN LISTS features)
    if(feature MATCHES "^cxx_std_([0-9]+)$")
      string(APPEND pc_cflags " -std=c++${CMAKE_MATCH_1}")
    endif()
  endforeach()
  get_target_property(definitions ${name} INTERFACE_COMPILE_DEFINITIONS)
  foreach(definition IN LISTS definitions)
    if(definition)
      string(APPEND pc_cflags " -D${definition}")
    endif()
  endforeach()
  set(pc_link_options "")
  if(KARTOVIA_SANITIZE)
    list(JOIN KARTOVIA_SANITIZER_FLAGS " " flags)
    set(pc_link_options " ${flags}")
  endif()
  if(IS_ABSOLUTE "${KARTOVIA_PKG_CONFIG_DIR}")
    set(pc_prefix "${CMAKE_INSTALL_PREFIX}")
  else()
    file(RELATIVE_PATH up ${CMAKE_INSTALL_PREFIX}/${KARTOVIA_PKG_CONFIG_DIR} ${CMAKE_INSTALL_PREFIX})
    string(REGEX REPLACE "/$" "" up "${up}")
    set(pc_prefix "\${pcfiledir}/${up}")
  endif()
  kartovia_pkg_config_dir_path(pc_libdir ${CMAKE_INSTALL_LIBDIR})
  kartovia_pkg_config_dir_path(pc_includedir ${CMAKE_INSTALL_INCLUDEDIR})
  configure_file(cmake/kartovia-library.pc.in ${PROJECT_BINARY_DIR}/package/kartovia-${name}.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/package/kartovia-${name}.pc DESTINATION ${KARTOVIA_PKG_CONFIG_DIR})
endfunction()

foreach(library IN LISTS KARTOVIA_LIBRARIES)
  kartovia_pkg_config_file(${library})
endforeach()

# A stripped installation (cmake --install --strip, and cpack, which strips)
# holds the static libraries without their debug information too, which is
# most of their size; a program built on them keeps its own.
foreach(library IN LISTS KARTOVIA_LIBRARIES)
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-debug
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/$<TARGET_FILE_NAME:${library}>\"
        COMMAND_ERROR_IS_FATAL ANY)
    endif()")
endforeach()

# The licence and the changelog, in the documentation folder a Debian
# package has, share/doc/kartovia: the licence as a copyright file in
# Debian's machine-readable format (its text from LICENSE, each line indented
# and an empty line a lone "."), the changelog compressed as Debian keeps it.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
file(READ ${PROJECT_SOURCE_DIR}/LICENSE KARTOVIA_LICENSE_TEXT)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" KARTOVIA_COPYRIGHT_LINE "${KARTOVIA_LICENSE_TEXT}")
set(KARTOVIA_COPYRIGHT "${CMAKE_MATCH_1}")
string(STRIP "${KARTOVIA_LICENSE_TEXT}" KARTOVIA_LICENSE_BODY)
string(REGEX REPLACE "\n\n" "\n.\n" KARTOVIA_LICENSE_BODY "${KARTOVIA_LICENSE_BODY}")
string(REGEX REPLACE "\n" "\n " KARTOVIA_LICENSE_BODY "${KARTOVIA_LICENSE_BODY}")
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/package/copyright @ONLY CONTENT
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: @PROJECT_NAME@

Files: *
Copyright: @KARTOVIA_COPYRIGHT@
License: Expat

License: Expat
 @KARTOVIA_LICENSE_BODY@
")
# gzip -n leaves the name and time out, so that the same changelog always
# compresses to the same bytes.
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/package/changelog.gz
  COMMAND gzip -9n <${PROJECT_SOURCE_DIR}/CHANGELOG >${PROJECT_BINARY_DIR}/package/changelog.gz
  DEPENDS ${PROJECT_SOURCE_DIR}/CHANGELOG)
add_custom_target(kartovia_changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/package/changelog.gz)
install(FILES ${PROJECT_BINARY_DIR}/package/copyright ${PROJECT_BINARY_DIR}/package/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DOCDIR})

# cmake --build BUILD --target uninstall: removes what the last
# cmake --install of BUILD put in place, wherever that was, as the install's
# last step recorded it. Only where this project is the top one, so that a
# project that adds it keeps the name.
set(KARTOVIA_INSTALL_RECORD ${PROJECT_BINARY_DIR}/installed_files.txt)
install(CODE "set(KARTOVIA_BUILD_DIR [[${PROJECT_BINARY_DIR}]])
set(KARTOVIA_INSTALL_RECORD [[${KARTOVIA_INSTALL_RECORD}]])")
install(SCRIPT cmake/KartoviaInstallRecord.cmake)
if(PROJECT_IS_TOP_LEVEL)
  add_custom_target(uninstall
    COMMAND ${CMAKE_COMMAND} -DRECORD=${KARTOVIA_INSTALL_RECORD} -P ${PROJECT_SOURCE_DIR}/cmake/KartoviaUninstall.cmake
    COMMENT "Removing what cmake --install put in place" VERBATIM)
endif()

# cpack -G DEB in the build folder: one package with everything installed,
# stripped, its library dependencies found by dpkg-shlibdeps. Made from a
# Release build (the README's steps), its programs are optimised alike.
set(CPACK_PACKAGE_NAME kartovia)
set(CPACK_PACKAGE_VENDOR "KARTOVIA Corp.")
set(CPACK_PACKAGE_CONTACT "KARTOVIA maintainers <maintainers@kartovia.invalid>")
# The synopsis says what the package is without starting with its own name.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Route-mileage override report of KARTOVIA, with its support libraries")
set(CPACK_PACKAGE_DESCRIPTION
  "kartovia-overrides prints the mileage overrides of the route-mileage product
KARTOVIA for one routing type, from the product's binary data files, as the
MS-DOS command printed them. kartovia-tools exercises the support libraries
on a terminal or from a script. The static libraries, their headers, a CMake
package and pkg-config files are included for programs that build on them.")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# What building on the libraries takes beyond the package itself.
# ncurses-term describes many terminals the machine may lack; without it
# their screen goes on as an xterm's.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "libncurses-dev, pkg-config, ncurses-term")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
configure_file(cmake/KartoviaDebianFiles.cmake.in package/KartoviaDebianFiles.cmake @ONLY)
set(CPACK_INSTALL_SCRIPTS ${PROJECT_BINARY_DIR}/package/KartoviaDebianFiles.cmake)
include(CPack)
