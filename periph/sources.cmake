list(APPEND VELMORA_CORE_SOURCES
    periph/IoRegisters.cpp
    periph/Observers.cpp
    periph/Port.cpp
    periph/SpecialRegisters.cpp
    periph/StrobeB.cpp
    periph/TimerUnit.cpp)
