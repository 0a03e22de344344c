# SPDX-License-Identifier: MIT
# 32-bit Arm with hardware floating point (armhf, as on a Raspberry Pi under a 32-bit
# system); Debian's armhf is ARMv7 and later.
set(CMAKE_SYSTEM_PROCESSOR arm)
set(VORN_TARGET arm-linux-gnueabihf)
set(VORN_QEMU_NAME qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
