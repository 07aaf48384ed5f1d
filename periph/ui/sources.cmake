list(APPEND VELMORA_GUI_SOURCES
    periph/ui/AnalogInputsDialog.cpp
    periph/ui/CharDisplayDialog.cpp
    periph/ui/CharGlyphs.cpp
    periph/ui/ChoosePinDialog.cpp
    periph/ui/LogicAnalyzerDialog.cpp
    periph/ui/LogicCapture.cpp
    periph/ui/LogicRecorder.cpp
    periph/ui/LogicView.cpp
    periph/ui/PinScopeDialog.cpp
    periph/ui/PortDialog.cpp
    periph/ui/RepaintRequest.cpp
    periph/ui/ScopeMeter.cpp
    periph/ui/ScopeSweep.cpp
    periph/ui/ScopeTrace.cpp
    periph/ui/SerialDecoder.cpp
    periph/ui/SerialTerminalDialog.cpp
    periph/ui/SpiDialog.cpp)
