// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QWidget;

// A message with one OK button under the application's caption "Velmora".
void VelmoraMessage(QWidget* parent, const QString& text);
