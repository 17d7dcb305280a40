# The settings each kind of target of this tree shares. Everything is set on
# the target itself, never on a directory, so that a target made in a folder
# of its own (the fuzz and benchmark builds, the tests) gets the same
# treatment as a library, and nothing leaks into a project that adds this one.

# kartovia_target_options(TARGET): the warnings, warnings as errors
# (KARTOVIA_WERROR) and the sanitizers (KARTOVIA_SANITIZE) of one target.
function(kartovia_target_options target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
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
