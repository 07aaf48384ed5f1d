# SPDX-License-Identifier: GPL-3.0-or-later
# The four benchmark loops, assembled into ${CMAKE_BINARY_DIR}/bench, and the
# port B loop of the value change dump's cost on "Brief Case".
set(VELMORA_BENCH_PROGRAM_DIR ${CMAKE_BINARY_DIR}/bench)
foreach(name bench1 bench2 bench3 bench4)
    velmora_add_program(${name} SOURCE ${CMAKE_CURRENT_LIST_DIR}/${name}.s
        LINKER_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/link.x OUTPUT_DIR ${VELMORA_BENCH_PROGRAM_DIR})
endforeach()
velmora_add_program(portb SOURCE ${CMAKE_CURRENT_LIST_DIR}/portb.s
    LINKER_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/link_briefcase.x
    OUTPUT_DIR ${VELMORA_BENCH_PROGRAM_DIR})
