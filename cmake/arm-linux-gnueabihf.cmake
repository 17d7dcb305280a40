# Cross build for Linux on 32-bit ARM (ARMv7, hard float, little-endian),
# where long, size_t and pointers are 32 bits wide, with Debian's cross
# compiler (tools/run-cross-tests arm).
set(CMAKE_SYSTEM_PROCESSOR arm)
set(KARTOVIA_CROSS_TRIPLET arm-linux-gnueabihf)
set(KARTOVIA_CROSS_EMULATOR qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/cross-toolchain.cmake)
