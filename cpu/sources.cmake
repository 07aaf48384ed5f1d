# SPDX-License-Identifier: GPL-3.0-or-later
list(APPEND VELMORA_CORE_SOURCES
    cpu/HandlerTable.cpp)

# The handler table's unit holds every instruction handler: GCC would
# otherwise stop inlining the bus helpers into them once the unit has grown.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set_source_files_properties(${PROJECT_SOURCE_DIR}/cpu/HandlerTable.cpp
        PROPERTIES COMPILE_OPTIONS "--param=inline-unit-growth=400;--param=large-unit-insns=100000")
endif()
