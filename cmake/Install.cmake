# SPDX-License-Identifier: GPL-3.0-or-later
# What `cmake --install` puts in place besides the window program (app/):
# velmora-run, the manual pages, the bash completion, the AppStream metainfo,
# the icon at fixed sizes and the package's documentation files.
include(GNUInstallDirs)

install(TARGETS velmora-run RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The real boards' board files, found by --board NAME and the board chooser.
install(FILES ${PROJECT_SOURCE_DIR}/boards/evbu.toml ${PROJECT_SOURCE_DIR}/boards/handy-board.toml
    ${PROJECT_SOURCE_DIR}/boards/68hc811e2.toml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/velmora/boards)

# Manual pages, written in troff beside the code and installed compressed.
find_program(GZIP_PROGRAM gzip REQUIRED)
set(VELMORA_MAN_PAGES velmora velmora-run)
set(man_outputs)
foreach(page ${VELMORA_MAN_PAGES})
    set(src ${PROJECT_SOURCE_DIR}/man/${page}.1)
    set(out ${CMAKE_BINARY_DIR}/man/${page}.1.gz)
    add_custom_command(OUTPUT ${out}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
        COMMAND ${GZIP_PROGRAM} -9nc ${src} > ${out}
        DEPENDS ${src} VERBATIM)
    list(APPEND man_outputs ${out})
    install(FILES ${out} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
add_custom_target(man_pages ALL DEPENDS ${man_outputs})

install(FILES ${PROJECT_SOURCE_DIR}/packaging/velmora.bash-completion
    DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME velmora-run)

if(VELMORA_GUI)
    install(FILES ${PROJECT_SOURCE_DIR}/res/org.velmora.Velmora.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
    foreach(size 16 24 32 48 64 128 256)
        install(FILES ${PROJECT_SOURCE_DIR}/res/icons/${size}x${size}/velmora.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
    endforeach()
endif()

# Debian wants the copyright and a compressed changelog under doc/<package>.
set(VELMORA_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/velmora)
set(changelog ${CMAKE_BINARY_DIR}/packaging/changelog.Debian.gz)
add_custom_command(OUTPUT ${changelog}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
    COMMAND ${GZIP_PROGRAM} -9nc ${PROJECT_SOURCE_DIR}/packaging/changelog > ${changelog}
    DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog VERBATIM)
add_custom_target(package_docs ALL DEPENDS ${changelog})
install(FILES ${changelog} DESTINATION ${VELMORA_DOC_DIR})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright DESTINATION ${VELMORA_DOC_DIR})
