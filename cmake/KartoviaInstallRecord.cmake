# The last step of cmake --install (install(SCRIPT), after every file is in
# place): the list of what this install put where, for the uninstall target,
# in KARTOVIA_INSTALL_RECORD.
#
# CMake's own install_manifest.txt will not do: it leaves DESTDIR out, and
# cpack, which installs through the same rules into a staging folder under
# _CPack_Packages, writes it too, with the package's paths (/usr/bin/...):
# an uninstall by it after making a package would remove the files of the
# installed package, and keep those of the real install. Here a path holds
# DESTDIR, and cpack's staging leaves the record as it was.
#
# After an install as root (through sudo) both lists in the build folder are
# root's, and a later install as the owner of the folder could not write
# them: they are removed first, which the folder's owner may do.
file(REMOVE "${KARTOVIA_BUILD_DIR}/install_manifest.txt")
if("$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}" MATCHES "/_CPack_Packages/")
  return()
endif()
set(kartovia_installed "")
foreach(kartovia_file IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
  string(APPEND kartovia_installed "$ENV{DESTDIR}${kartovia_file}\n")
endforeach()
file(REMOVE "${KARTOVIA_INSTALL_RECORD}")
file(WRITE "${KARTOVIA_INSTALL_RECORD}" "${kartovia_installed}")
