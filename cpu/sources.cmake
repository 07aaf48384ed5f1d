list(APPEND VELMORA_CORE_SOURCES
    cpu/Arithmetic.cpp
    cpu/BitOps.cpp
    cpu/Branches.cpp
    cpu/DataMovement.cpp
    cpu/Flow.cpp
    cpu/HandlerTable.cpp
    cpu/Interrupts.cpp
    cpu/Logic.cpp
    cpu/Stack.cpp
    cpu/Unary.cpp)
