# SPDX-License-Identifier: GPL-3.0-or-later
list(APPEND VELMORA_GUI_SOURCES
    ui/board/BoardDialog.cpp
    ui/board/BoardView.cpp
    ui/board/DeviceForm.cpp)
