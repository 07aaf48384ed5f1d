list(APPEND VELMORA_GUI_SOURCES
    app/ButtonImages.cpp
    app/DialogUnits.cpp
    app/Hc11View.cpp
    app/MessageBox.cpp
    app/ModeDialog.cpp
    app/VelmoraDoc.cpp)
