# Cross build for Linux on s390x, a big-endian machine, with Debian's cross
# compiler; ctest runs the programs under qemu's user-mode emulator
# (tools/run-s390x-tests does both). The programs are linked statically, so
# the emulator needs no s390x libraries of its own to run them.
#
# KARTOVIA_TARGET_ROOT: the folder that holds, as under /, what is built or
# unpacked for the target (GoogleTest and the curses library);
# only it is searched for libraries, headers and packages, never the host's
# folders, whose libraries are x86-64 and whose headers are the host's C
# library's.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(CMAKE_C_COMPILER s390x-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER s390x-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE s390x-linux-gnu)
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

find_program(KARTOVIA_QEMU_S390X qemu-s390x REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${KARTOVIA_QEMU_S390X})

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
