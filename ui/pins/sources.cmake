# SPDX-License-Identifier: GPL-3.0-or-later
list(APPEND VELMORA_GUI_SOURCES
    ui/pins/AnalogInputsDialog.cpp
    ui/pins/CharDisplayDialog.cpp
    ui/pins/CharGlyphs.cpp
    ui/pins/ChoosePinDialog.cpp
    ui/pins/LogicAnalyzerDialog.cpp
    ui/pins/LogicCapture.cpp
    ui/pins/LogicRecorder.cpp
    ui/pins/LogicView.cpp
    ui/pins/PinScopeDialog.cpp
    ui/pins/PortDialog.cpp
    ui/pins/RepaintRequest.cpp
    ui/pins/ScopeMeter.cpp
    ui/pins/ScopeSweep.cpp
    ui/pins/ScopeTrace.cpp
    ui/pins/SerialDecoder.cpp
    ui/pins/SerialTerminalDialog.cpp
    ui/pins/SpiDialog.cpp)
