# SPDX-License-Identifier: GPL-3.0-or-later
# The hardening of Debian's own builds (dpkg-buildflags): fortified library
# calls, stack protection, format checks, and a read-only relocation table
# bound at start-up (RELRO, BIND_NOW). Executables are position independent
# by the compiler's default. Sanitizer builds leave the fortified calls out,
# which the sanitizers replace with their own.
option(VELMORA_HARDEN "Build with Debian's hardening flags" ON)
if(VELMORA_HARDEN)
    add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
    if(NOT VELMORA_SANITIZE)
        # _FORTIFY_SOURCE needs the optimizer: not in a Debug build.
        add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
    endif()
    add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()
