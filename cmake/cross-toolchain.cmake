# What the toolchain files of this tree's cross builds share, included by
# that of each target machine (cmake/s390x-linux-gnu.cmake,
# cmake/arm-linux-gnueabihf.cmake), which first sets CMAKE_SYSTEM_PROCESSOR,
# KARTOVIA_CROSS_TRIPLET (Debian's name of the cross compiler's machine) and
# KARTOVIA_CROSS_EMULATOR (qemu's user-mode emulator for it).
# tools/run-cross-tests builds with these and runs the tests under the
# emulator. The programs are linked statically, so the emulator needs no
# libraries of the target's own to run them.
#
# KARTOVIA_TARGET_ROOT: the folder that holds, as under /, what is built or
# unpacked for the target (GoogleTest, the curses library, CLI11's headers);
# only it is searched for libraries, headers and packages, never the host's
# folders, whose libraries are x86-64 and whose headers are the host's C
# library's.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${KARTOVIA_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${KARTOVIA_CROSS_TRIPLET}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${KARTOVIA_CROSS_TRIPLET})
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

find_program(KARTOVIA_EMULATOR_PROGRAM ${KARTOVIA_CROSS_EMULATOR} REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${KARTOVIA_EMULATOR_PROGRAM})

# The toolchain file is read again by every check that compiles a program,
# which sees only the variables named here.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KARTOVIA_TARGET_ROOT)
set(CMAKE_FIND_ROOT_PATH ${KARTOVIA_TARGET_ROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config, which the search for curses asks too, reads the target's files.
set(ENV{PKG_CONFIG_LIBDIR} ${KARTOVIA_TARGET_ROOT}/usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/pkgconfig)
set(ENV{PKG_CONFIG_SYSROOT_DIR} ${KARTOVIA_TARGET_ROOT})
