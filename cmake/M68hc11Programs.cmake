# SPDX-License-Identifier: GPL-3.0-or-later
# Assembles 68HC11 programs with the GNU tools from binutils-m68hc1x:
#   velmora_add_program(<name> SOURCE <file.s> [LINKER_SCRIPT <file.x>] OUTPUT_DIR <dir>)
# produces <dir>/<name>.s19 and <dir>/<name>.lst and adds them to the
# target velmora_programs.
find_program(M68HC11_AS m68hc11-as REQUIRED)
find_program(M68HC11_LD m68hc11-ld REQUIRED)
find_program(M68HC11_OBJCOPY m68hc11-objcopy REQUIRED)

if(NOT TARGET velmora_programs)
    add_custom_target(velmora_programs ALL)
endif()

# The arguments both functions take: P_SOURCE, P_LINKER_SCRIPT (the test
# programs' link.x by default) and `out`, the output directory, made here.
macro(velmora_program_arguments)
    cmake_parse_arguments(P "" "SOURCE;LINKER_SCRIPT;OUTPUT_DIR" "" ${ARGN})
    set(out ${P_OUTPUT_DIR})
    file(MAKE_DIRECTORY ${out})
    if(NOT P_LINKER_SCRIPT)
        set(P_LINKER_SCRIPT ${PROJECT_SOURCE_DIR}/tests/programs/link.x)
    endif()
endmacro()

function(velmora_add_program name)
    velmora_program_arguments(${ARGN})
    add_custom_command(
        OUTPUT ${out}/${name}.s19 ${out}/${name}.lst
        COMMAND ${M68HC11_AS} -al=${out}/${name}.lst -o ${out}/${name}.o ${P_SOURCE}
        COMMAND ${M68HC11_LD} -T ${P_LINKER_SCRIPT} -o ${out}/${name}.elf ${out}/${name}.o
        COMMAND ${M68HC11_OBJCOPY} -O srec ${out}/${name}.elf ${out}/${name}.s19
        DEPENDS ${P_SOURCE} ${P_LINKER_SCRIPT}
        COMMENT "Assembling ${name}.s"
        VERBATIM)
    add_custom_target(program_${name} DEPENDS ${out}/${name}.s19)
    add_dependencies(velmora_programs program_${name})
endfunction()

# The same program linked as an ELF executable with a DWARF line table:
#   velmora_add_elf_program(<name> SOURCE <file.s> [LINKER_SCRIPT <file.x>] OUTPUT_DIR <dir>)
# produces <dir>/<name>.elf (assembled with --gdwarf2) and adds it to the
# target velmora_programs.
function(velmora_add_elf_program name)
    velmora_program_arguments(${ARGN})
    add_custom_command(
        OUTPUT ${out}/${name}.elf
        COMMAND ${M68HC11_AS} --gdwarf2 -o ${out}/${name}.o ${P_SOURCE}
        COMMAND ${M68HC11_LD} -T ${P_LINKER_SCRIPT} -o ${out}/${name}.elf ${out}/${name}.o
        DEPENDS ${P_SOURCE} ${P_LINKER_SCRIPT}
        COMMENT "Assembling ${name}.s with DWARF"
        VERBATIM)
    add_custom_target(elf_program_${name} DEPENDS ${out}/${name}.elf)
    add_dependencies(velmora_programs elf_program_${name})
endfunction()
