// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/DialogUnits.h"

#include <QFontMetrics>

CDialogUnits::CDialogUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    static const QString alphabet =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // Average of the 52 letters, rounded as the dialog manager rounds it.
    baseX = (metrics.horizontalAdvance(alphabet) / 26 + 1) / 2;
    baseY = metrics.height();
    if (baseX < 1) baseX = 1;
    if (baseY < 1) baseY = 1;
}

int CDialogUnits::X(int units) const {
    return (units * baseX + 2) / 4;
}

int CDialogUnits::Y(int units) const {
    return (units * baseY + 4) / 8;
}

QRect CDialogUnits::Rect(int x, int y, int width, int height) const {
    return QRect(X(x), Y(y), X(width), Y(height));
}
