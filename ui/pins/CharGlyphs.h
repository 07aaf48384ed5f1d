// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>

// The 64 character images of the four-character display, for the codes 0x20
// (space) to 0x5F (underscore): 16 x 15 pixels each, red segment strokes on
// black, drawn once at start-up.
namespace CharGlyphs {

constexpr int kWidth = 16;
constexpr int kHeight = 15;
constexpr int kFirst = 0x20;
constexpr int kLast = 0x5F;

// The image of `code`; every code outside 0x20..0x5F gets the blank one.
const QImage& Glyph(int code);

}  // namespace CharGlyphs
