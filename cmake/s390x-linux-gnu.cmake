# Cross build for Linux on s390x, a big-endian 64-bit machine, with Debian's
# cross compiler (tools/run-cross-tests s390x).
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(KARTOVIA_CROSS_TRIPLET s390x-linux-gnu)
set(KARTOVIA_CROSS_EMULATOR qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/cross-toolchain.cmake)
