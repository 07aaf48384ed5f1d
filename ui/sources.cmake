# SPDX-License-Identifier: GPL-3.0-or-later
list(APPEND VELMORA_GUI_SOURCES
    ui/BreakpointsDialog.cpp
    ui/CallStackDialog.cpp
    ui/CellEdit.cpp
    ui/CodeViewDialog.cpp
    ui/DialogUnits.cpp
    ui/DisassemblyDialog.cpp
    ui/ListingFont.cpp
    ui/ListingFormatDialog.cpp
    ui/LoadProblemsDialog.cpp
    ui/McuDialog.cpp
    ui/MemoryDialog.cpp
    ui/MemoryListCtrl.cpp
    ui/MemoryWatchDialog.cpp
    ui/MessageBox.cpp
    ui/ModelessWindow.cpp
    ui/PointerPlacement.cpp
    ui/RegisterWatchDialog.cpp
    ui/ReportList.cpp
    ui/TraceDialog.cpp
    ui/ValueEntryDialog.cpp
    ui/WatchEntryDialog.cpp)
