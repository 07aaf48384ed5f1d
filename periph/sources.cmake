# SPDX-License-Identifier: GPL-3.0-or-later
list(APPEND VELMORA_CORE_SOURCES
    periph/Adc.cpp
    periph/ChipVariants.cpp
    periph/Cop.cpp
    periph/Eeprom.cpp
    periph/EventScheduler.cpp
    periph/IoRegisters.cpp
    periph/Observers.cpp
    periph/ParallelIo.cpp
    periph/Port.cpp
    periph/ProtectedRegisters.cpp
    periph/RegisterProtection.cpp
    periph/Sci.cpp
    periph/SpecialRegisters.cpp
    periph/Spi.cpp
    periph/StrobeB.cpp
    periph/TimerRegisters.cpp
    periph/TimerUnit.cpp)
