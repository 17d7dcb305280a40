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
# only from glibc 2.34 on. The libraries' headers take none of these types,
# so a program built on them needs none of these definitions of its own.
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

# kartovia_library(NAME DESCRIPTION text [PKG_CONFIG_REQUIRES module...]): a
# library folder, declared with add_library(NAME STATIC ...) just before. Its
# headers are included by folder, "NAME/header.hpp", from the source tree and,
# once installed, from include/kartovia; it installs as libkartovia-NAME.a and
# is kartovia::NAME here and in the installed package. DESCRIPTION is the one
# line of its pkg-config file; PKG_CONFIG_REQUIRES names the pkg-config
# modules of what it links from outside this tree.
function(kartovia_library name)
  cmake_parse_arguments(PARSE_ARGV 1 LIBRARY "" "DESCRIPTION" "PKG_CONFIG_REQUIRES")
  target_compile_features(${name} PUBLIC cxx_std_20)
  target_include_directories(${name} PUBLIC
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/kartovia>)
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.hpp)
  target_sources(${name} PUBLIC FILE_SET HEADERS BASE_DIRS ${PROJECT_SOURCE_DIR} FILES ${headers})
  set_target_properties(${name} PROPERTIES
    OUTPUT_NAME kartovia-${name}
    EXPORT_NAME ${name}
    KARTOVIA_DESCRIPTION "${LIBRARY_DESCRIPTION}"
    KARTOVIA_PKG_CONFIG_REQUIRES "${LIBRARY_PKG_CONFIG_REQUIRES}")
  add_library(kartovia::${name} ALIAS ${name})
  kartovia_target_options(${name})
  install(TARGETS ${name} EXPORT kartovia-targets
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
    FILE_SET HEADERS DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/kartovia)
  set_property(GLOBAL APPEND PROPERTY KARTOVIA_LIBRARIES ${name})
endfunction()

# kartovia_program(NAME): a program this tree installs, declared with
# add_executable(NAME ...) just before.
function(kartovia_program name)
  kartovia_target_options(${name})
  install(TARGETS ${name} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()
