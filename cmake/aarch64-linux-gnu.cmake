# SPDX-License-Identifier: MIT
# 64-bit Arm (arm64, as on a Raspberry Pi 3, 4 or 5 under a 64-bit system).
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(VORN_TARGET aarch64-linux-gnu)
set(VORN_QEMU_NAME qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
