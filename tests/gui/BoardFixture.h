// SPDX-License-Identifier: GPL-3.0-or-later
// The window of the Board window's tests while a program runs: a document
// and its view whose mode question answers "Brief Case", start C000.
#pragma once

#include <gtest/gtest.h>

#include "AppFixture.h"
#include "app/Hc11View.h"
#include "app/VelmoraDoc.h"

namespace apptest {

class BriefCaseWindow : public ::testing::Test {
protected:
    BriefCaseWindow() {
        answer.modeIndex = 0;  // "Brief Case"
        answer.startText = QStringLiteral("C000");
        answer.Install(doc);
        view.InitialUpdate();
    }
    CVelmoraDoc doc;
    CHc11View view{doc};
    ModeAnswer answer;
};

}  // namespace apptest
