# SPDX-License-Identifier: GPL-3.0-or-later
list(APPEND VELMORA_CORE_SOURCES
    devices/BoardDevices.cpp
    devices/CharDisplay.cpp
    devices/DeviceFactory.cpp
    devices/DeviceOptions.cpp
    devices/DevicePins.cpp
    devices/Digits.cpp
    devices/Hd44780.cpp
    devices/InputValue.cpp
    devices/Keypad.cpp
    devices/Lcd.cpp
    devices/PinDevice.cpp
    devices/Potentiometer.cpp
    devices/PulseMeter.cpp
    devices/Switches.cpp)
