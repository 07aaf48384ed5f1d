list(APPEND VELMORA_CORE_SOURCES
    cpu/HandlerTable.cpp)
