list(APPEND VELMORA_GUI_SOURCES
    ui/CodeViewDialog.cpp
    ui/McuDialog.cpp
    ui/MemoryDialog.cpp
    ui/MemoryWatchDialog.cpp
    ui/RegisterWatchDialog.cpp)
