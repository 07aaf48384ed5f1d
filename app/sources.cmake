# SPDX-License-Identifier: GPL-3.0-or-later
list(APPEND VELMORA_GUI_SOURCES
    app/AboutDialog.cpp
    app/AppSettings.h
    app/ButtonImages.cpp
    app/DebugUi.cpp
    app/DockFitter.cpp
    app/Hc11View.cpp
    app/MainFrame.cpp
    app/ModeDialog.cpp
    app/ModeMemory.cpp
    app/UserGuide.cpp
    app/VelmoraApp.cpp
    app/VelmoraDoc.cpp
    app/WorkerRun.cpp)
