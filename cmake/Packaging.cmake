# SPDX-License-Identifier: GPL-3.0-or-later
# `make deb`: a Debian package of everything `cmake --install` installs.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Velmora developers")
set(CPACK_PACKAGE_CONTACT "Velmora developers <maintainers@velmora.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "cycle-exact Motorola M68HC11 microcontroller simulator")
set(CPACK_PACKAGE_DESCRIPTION
    "Velmora runs and debugs 68HC11 programs, in a window (velmora) or\n\
headless (velmora-run). It loads Motorola S-record files and m68hc11-elf\n\
executables from the GNU tools, with their symbols and DWARF source lines.\n\
Memory, registers, the on-chip I/O registers, the port pins and a scope can\n\
be watched and changed while the program runs. Every bus cycle steps the\n\
on-chip timer.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "binutils-m68hc1x")
# The top directories a package must not claim as its own.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
