// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ListingFont.h"

#include <QFontDatabase>
#include <QFontMetrics>

namespace {

constexpr int kCellHeight = 14;

}  // namespace

QFont ListingFont() {
    QFont font;
    if (QFontDatabase::hasFamily(QStringLiteral("Courier New")))
        font = QFont(QStringLiteral("Courier New"));
    else if (QFontDatabase::hasFamily(QStringLiteral("Liberation Mono")))
        font = QFont(QStringLiteral("Liberation Mono"));
    else
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setFixedPitch(true);
    font.setStyleHint(QFont::TypeWriter, QFont::PreferQuality);
    font.setWeight(QFont::Medium);
    // The cell (ascent plus descent) is what the size names, not the em.
    for (int pixels = kCellHeight; pixels > 6; --pixels) {
        font.setPixelSize(pixels);
        if (QFontMetrics(font).height() <= kCellHeight) break;
    }
    return font;
}
