# SPDX-License-Identifier: MIT
# Shared part of the cross toolchains: Debian's cross compiler for VORN_TARGET (a GNU triplet),
# the target's libraries from Debian's multiarch folders (/usr/lib/TRIPLET, as
# `apt-get install libgtest-dev:arm64` puts them), and the target's programs run through
# qemu-user.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${VORN_TARGET}-gcc)
set(CMAKE_CXX_COMPILER ${VORN_TARGET}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${VORN_TARGET})

find_program(VORN_QEMU NAMES ${VORN_QEMU_NAME}-static ${VORN_QEMU_NAME} REQUIRED)
# The target's loader and C library come from the multiarch libc6 (/lib/ld-linux-*.so.*), not
# from a prefix given with -L: qemu-user looks every absolute path up in such a prefix first,
# "/" included, so a run would list the prefix as the root folder and find its lib/ there.
set(CMAKE_CROSSCOMPILING_EMULATOR ${VORN_QEMU})

# Host programs (bash, zip, ...) from the host; libraries, headers and package files from the
# target's multiarch folders, which sit beside the host's under /usr, never the host's own.
set(CMAKE_FIND_ROOT_PATH /usr/${VORN_TARGET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
# pkg-config reads the target's .pc files only.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${VORN_TARGET}/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
