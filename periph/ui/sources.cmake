list(APPEND VELMORA_GUI_SOURCES
    periph/ui/CharDisplayDialog.cpp
    periph/ui/PinScopeDialog.cpp
    periph/ui/PortDialog.cpp)
