# cmake -DRECORD=FILE -P KartoviaUninstall.cmake (the uninstall target):
# removes what the last cmake --install of a build put in place, as its last
# step recorded it (KartoviaInstallRecord.cmake), then the folders of this
# project's own that are left empty: those below a folder named kartovia
# (include/kartovia/console, lib/cmake/kartovia, share/doc/kartovia), never
# a prefix's common folders.
if(NOT DEFINED RECORD)
  message(FATAL_ERROR "give the install's record: cmake -DRECORD=FILE -P ${CMAKE_CURRENT_LIST_FILE}")
endif()
if(NOT EXISTS "${RECORD}")
  message(FATAL_ERROR "nothing to uninstall: there is no ${RECORD}, which cmake --install writes")
endif()

file(STRINGS "${RECORD}" installed)
set(removed 0)
set(gone 0)
set(folders "")
foreach(file IN LISTS installed)
  if(IS_DIRECTORY "${file}" AND NOT IS_SYMLINK "${file}")
    message(FATAL_ERROR "${file}, which the install put in place as a file, is now a folder: left as it is")
  endif()
  if(EXISTS "${file}" OR IS_SYMLINK "${file}")
    file(REMOVE "${file}")
    if(EXISTS "${file}" OR IS_SYMLINK "${file}")
      message(FATAL_ERROR "${file} could not be removed")
    endif()
    math(EXPR removed "${removed} + 1")
  else()
    math(EXPR gone "${gone} + 1")
  endif()
  # The folders from the file's own up to the nearest one named kartovia.
  get_filename_component(folder "${file}" DIRECTORY)
  string(FIND "${folder}/" "/kartovia/" own REVERSE)
  if(own GREATER_EQUAL 0)
    math(EXPR own_end "${own} + 9")
    string(SUBSTRING "${folder}" 0 ${own_end} top)
    while(NOT folder STREQUAL top)
      list(APPEND folders "${folder}")
      get_filename_component(folder "${folder}" DIRECTORY)
    endwhile()
    list(APPEND folders "${top}")
  endif()
endforeach()

# Deepest first: a folder sorts after every folder it holds.
list(REMOVE_DUPLICATES folders)
list(SORT folders ORDER DESCENDING)
foreach(folder IN LISTS folders)
  file(GLOB left LIST_DIRECTORIES true "${folder}/*" "${folder}/.*")
  if(IS_DIRECTORY "${folder}" AND NOT left)
    file(REMOVE_RECURSE "${folder}")
  endif()
endforeach()
message(STATUS "uninstalled: ${removed} files removed, ${gone} already gone (${RECORD})")
