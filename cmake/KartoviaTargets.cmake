# The settings each kind of target of this tree shares. Everything is set on
# the target itself, never on a directory, so that a target made in a folder
# of its own (the fuzz and benchmark builds, the tests) gets the same
# treatment as a library, and nothing leaks into a project that adds this one.

# 64-bit file offsets, inode numbers and times on every machine. A 64-bit
# machine has them anyway; on a 32-bit one (an ARM board) the C library's
# calls default to 32 bits, and then a file past 2 GiB cannot be opened, the
# listing of a directory whose entries need more than 32 bits (ext4's name
# hashes, large inode numbers) fails with EOVERFLOW, so a name in another
# case is never found, and a time past 2038 cannot be held. Each is asked for
# where the C library offers it: 64-bit times only with 64-bit offsets, and
# only from glibc 2.34 on. The installed headers take none of these types
# (the downstream test holds them to it), so a program built on the
# libraries needs none of these definitions of its own.
include(CheckCXXSourceCompiles)
set(KARTOVIA_LARGE_FILE_DEFINITIONS "")
block(SCOPE_FOR VARIABLES PROPAGATE KARTOVIA_LARGE_FILE_DEFINITIONS)
  set(CMAKE_REQUIRED_QUIET ON)
  set(CMAKE_REQUIRED_DEFINITIONS -D_FILE_OFFSET_BITS=64)
  check_cxx_source_compiles([[
    #include <sys/types.h>
    static_assert(sizeof(off_t) == 8 && sizeof(ino_t) == 8);
    int main() {}]] KARTOVIA_HAVE_64_BIT_FILE_OFFSETS)
  if(KARTOVIA_HAVE_64_BIT_FILE_OFFSETS)
    list(APPEND KARTOVIA_LARGE_FILE_DEFINITIONS _FILE_OFFSET_BITS=64)
    set(CMAKE_REQUIRED_DEFINITIONS -D_FILE_OFFSET_BITS=64 -D_TIME_BITS=64)
    check_cxx_source_compiles([[
      #include <ctime>
      static_assert(sizeof(std::time_t) == 8);
      int main() {}]] KARTOVIA_HAVE_64_BIT_TIME)
  endif()
  if(NOT KARTOVIA_HAVE_64_BIT_FILE_OFFSETS)
    message(WARNING "The C library has no 64-bit off_t and ino_t: files past 2 GiB, and some directories, cannot be read")
  elseif(KARTOVIA_HAVE_64_BIT_TIME)
    list(APPEND KARTOVIA_LARGE_FILE_DEFINITIONS _TIME_BITS=64)
  else()
    message(WARNING "The C library has no 64-bit time_t: times past 2038 cannot be held")
  endif()
endblock()

# kartovia_target_options(TARGET): the warnings, warnings as errors
# (KARTOVIA_WERROR), the sanitizers (KARTOVIA_SANITIZE) and the 64-bit file
# offsets and times of one target.
function(kartovia_target_options target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  target_compile_definitions(${target} PRIVATE ${KARTOVIA_LARGE_FILE_DEFINITIONS})
  if(KARTOVIA_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(KARTOVIA_SANITIZE)
    target_compile_options(${target} PRIVATE ${KARTOVIA_SANITIZER_FLAGS} -fno-omit-frame-pointer)
    # A static library built with the sanitizers needs their runtime in
    # every program that links it, installed or not.
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "STATIC_LIBRARY")
      target_link_options(${target} INTERFACE ${KARTOVIA_SANITIZER_FLAGS})
    else()
      target_link_options(${target} PRIVATE ${KARTOVIA_SANITIZER_FLAGS})
    endif()
  endif()
endfunction()

# The tree's headers are included as "kartovia/FOLDER/HEADER.hpp", in the
# tree as in an installation, so that a user's own folder of the same name
# (an include/platform of theirs) can never stand in for one of ours. The
# build's include root holds kartovia/ and in it a link to each folder of the
# tree, which is all the kartovia/ prefix needs; the source tree itself is
# never on the path.
set(KARTOVIA_INCLUDE_ROOT ${PROJECT_BINARY_DIR}/include)
file(MAKE_DIRECTORY ${KARTOVIA_INCLUDE_ROOT}/kartovia)

# kartovia_include_folder(FOLDER): the folder of the source tree as
# kartovia/FOLDER under the build's include root.
function(kartovia_include_folder folder)
  set(link ${KARTOVIA_INCLUDE_ROOT}/kartovia/${folder})
  set(target "")
  if(IS_SYMLINK ${link})
    file(READ_SYMLINK ${link} target)
  endif()
  # Made again where the tree has moved since the build was configured.
  if(NOT target STREQUAL "${PROJECT_SOURCE_DIR}/${folder}")
    file(REMOVE ${link})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${link} SYMBOLIC)
  endif()
endfunction()

# kartovia_include_root(TARGET SCOPE): the include root for TARGET's own
# files (SCOPE PRIVATE) or for its users too (PUBLIC, INTERFACE); installed,
# the prefix's include folder.
function(kartovia_include_root target scope)
  target_include_directories(${target} ${scope}
    $<BUILD_INTERFACE:${KARTOVIA_INCLUDE_ROOT}>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
endfunction()

# kartovia_public_headers(TARGET SCOPE HEADER...): the headers of TARGET's
# folder that a user's program includes, installed as
# include/kartovia/FOLDER/HEADER; the others stay in the tree. An installed
# header includes installed headers alone.
function(kartovia_public_headers target scope)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  kartovia_include_folder(${folder})
  set(headers "")
  foreach(header IN LISTS ARGN)
    if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${header})
      message(FATAL_ERROR "${target}: the public header ${header} is not in ${folder}/")
    endif()
    list(APPEND headers ${KARTOVIA_INCLUDE_ROOT}/kartovia/${folder}/${header})
  endforeach()
  target_sources(${target} ${scope} FILE_SET HEADERS BASE_DIRS ${KARTOVIA_INCLUDE_ROOT} FILES ${headers})
  set_property(GLOBAL APPEND PROPERTY KARTOVIA_PUBLIC_HEADERS ${headers})
endfunction()

# kartovia_library(NAME DESCRIPTION text PUBLIC_HEADERS header...
# [PKG_CONFIG_REQUIRES module...]): a library folder, declared with
# add_library(NAME STATIC ...) just before. PUBLIC_HEADERS names the headers
# of the folder that are its public face: those that declare what the
# library offers and those they need. It installs as libkartovia-NAME.a and
# is kartovia::NAME here and in the installed package, the component NAME of
# find_package(kartovia) and the pkg-config module kartovia-NAME.
# DESCRIPTION is the one line of its pkg-config file; PKG_CONFIG_REQUIRES
# names the pkg-config modules of what it links from outside this tree.
function(kartovia_library name)
  cmake_parse_arguments(PARSE_ARGV 1 LIBRARY "" "DESCRIPTION" "PUBLIC_HEADERS;PKG_CONFIG_REQUIRES")
  if(NOT LIBRARY_PUBLIC_HEADERS)
    message(FATAL_ERROR "kartovia_library(${name}): no PUBLIC_HEADERS")
  endif()
  target_compile_features(${name} PUBLIC cxx_std_20)
  kartovia_include_root(${name} PUBLIC)
  kartovia_public_headers(${name} PUBLIC ${LIBRARY_PUBLIC_HEADERS})
  set_target_properties(${name} PROPERTIES
    OUTPUT_NAME kartovia-${name}
    EXPORT_NAME ${name}
    KARTOVIA_DESCRIPTION "${LIBRARY_DESCRIPTION}"
    KARTOVIA_PKG_CONFIG_REQUIRES "${LIBRARY_PKG_CONFIG_REQUIRES}")
  add_library(kartovia::${name} ALIAS ${name})
  kartovia_target_options(${name})
  set_property(GLOBAL APPEND PROPERTY KARTOVIA_LIBRARIES ${name})
endfunction()

# kartovia_program(NAME): a program this tree installs, declared with
# add_executable(NAME ...) just before.
function(kartovia_program name)
  kartovia_target_options(${name})
  install(TARGETS ${name} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()
