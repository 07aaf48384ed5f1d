// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/pins/CharGlyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <array>
#include <cmath>
#include <cstring>

namespace CharGlyphs {
namespace {

// A sixteen-segment cell: outer columns L, R and the middle column M; top,
// centre and bottom rows T, C, B (pixel centres).
constexpr double L = 2.5, M = 7.5, R = 12.5;
constexpr double T = 1.5, C = 7.5, B = 13.5;

struct Stroke {
    const char* name;
    double x0, y0, x1, y1;
};

// Segment names as on sixteen-segment displays: a1 a2 top, b c right, d1 d2
// bottom, e f left, g1 g2 middle, h i j upper diagonals and middle, k l m
// lower ones.
constexpr Stroke kSegments[] = {
    {"a1", L, T, M, T}, {"a2", M, T, R, T}, {"b", R, T, R, C}, {"c", R, C, R, B},
    {"d1", L, B, M, B}, {"d2", M, B, R, B}, {"e", L, C, L, B}, {"f", L, T, L, C},
    {"g1", L, C, M, C}, {"g2", M, C, R, C}, {"h", L, T, M, C}, {"i", M, T, M, C},
    {"j", R, T, M, C},  {"k", M, C, L, B},  {"l", M, C, M, B}, {"m", M, C, R, B},
};

// Dots and short marks for punctuation.
struct Dot {
    const char* name;
    double x, y;
};
constexpr Dot kDots[] = {
    {"dot", M, B}, {"cu", M, 4.5}, {"cl", M, 10.5}, {"tl", L + 1, T + 2}, {"br", R - 1, B - 2},
};

// The segments that make up each character, 0x20 to 0x5F.
constexpr const char* kShapes[64] = {
    "",                           // space
    "i dot",                      // !
    "f i",                        // "
    "b c d1 d2 g1 g2 i l",        // #
    "a1 a2 f g1 g2 c d1 d2 i l",  // $
    "tl j k br",                  // %
    "a1 h i g1 e d1 d2 m",        // &
    "i",                          // '
    "lparen",                     // (
    "rparen",                     // )
    "g1 g2 h i j k l m",          // *
    "g1 g2 i l",                  // +
    "cl tail",                    // ,
    "g1 g2",                      // -
    "dot",                        // .
    "j k",                        // /
    "a1 a2 b c d1 d2 e f j k",    // 0
    "b c j",                      // 1
    "a1 a2 b g1 g2 e d1 d2",      // 2
    "a1 a2 b c d1 d2 g2",         // 3
    "f g1 g2 b c",                // 4
    "a1 a2 f g1 m d1 d2",         // 5
    "a1 a2 f e d1 d2 c g1 g2",    // 6
    "a1 a2 b c",                  // 7
    "a1 a2 b c d1 d2 e f g1 g2",  // 8
    "a1 a2 b c d1 d2 f g1 g2",    // 9
    "cu cl",                      // :
    "cu cl tail",                 // ;
    "j m",                        // <
    "g1 g2 d1 d2",                // =
    "h k",                        // >
    "a1 a2 b g2 dot",             // ?
    "a1 a2 b d1 d2 e f g2 i",     // @
    "a1 a2 b c e f g1 g2",        // A
    "a1 a2 b c d1 d2 g2 i l",     // B
    "a1 a2 f e d1 d2",            // C
    "a1 a2 b c d1 d2 i l",        // D
    "a1 a2 f e d1 d2 g1",         // E
    "a1 a2 f e g1",               // F
    "a1 a2 f e d1 d2 c g2",       // G
    "f e b c g1 g2",              // H
    "a1 a2 i l d1 d2",            // I
    "b c d1 d2 e",                // J
    "f e g1 j m",                 // K
    "f e d1 d2",                  // L
    "f e h j b c",                // M
    "f e h m c b",                // N
    "a1 a2 b c d1 d2 e f",        // O
    "a1 a2 b f e g1 g2",          // P
    "a1 a2 b c d1 d2 e f m",      // Q
    "a1 a2 b f e g1 g2 m",        // R
    "a1 a2 f g1 g2 c d1 d2",      // S
    "a1 a2 i l",                  // T
    "f e d1 d2 c b",              // U
    "f e k j",                    // V
    "f e k m c b",                // W
    "h j k m",                    // X
    "h j l",                      // Y
    "a1 a2 j k d1 d2",            // Z
    "a2 i l d2",                  // [
    "h m",                        // backslash
    "a1 i l d1",                  // ]
    "caret",                      // ^
    "d1 d2",                      // _
};

const QColor kRed(255, 32, 16);

bool Has(const char* shape, const char* name) {
    const size_t n = std::strlen(name);
    for (const char* p = shape; *p;) {
        while (*p == ' ')
            ++p;
        const char* end = p;
        while (*end && *end != ' ')
            ++end;
        if (size_t(end - p) == n && std::strncmp(p, name, n) == 0) return true;
        p = end;
    }
    return false;
}

// A segment stops short of its neighbours so that the cell reads as a
// segment display.
void DrawSegment(QPainter& p, double x0, double y0, double x1, double y1) {
    const double dx = x1 - x0, dy = y1 - y0;
    const double length = std::sqrt(dx * dx + dy * dy);
    const double gap = 1.1 / length;
    p.drawLine(QPointF(x0 + dx * gap, y0 + dy * gap), QPointF(x1 - dx * gap, y1 - dy * gap));
}

QImage Draw(const char* shape) {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kRed, 1.6, Qt::SolidLine, Qt::RoundCap));
    for (const Stroke& s : kSegments)
        if (Has(shape, s.name)) DrawSegment(p, s.x0, s.y0, s.x1, s.y1);
    p.setPen(Qt::NoPen);
    p.setBrush(kRed);
    for (const Dot& d : kDots)
        if (Has(shape, d.name)) p.drawEllipse(QPointF(d.x, d.y), 1.1, 1.1);
    p.setPen(QPen(kRed, 1.4, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    if (Has(shape, "tail")) p.drawLine(QPointF(M, 10.5), QPointF(M - 2, B));
    if (Has(shape, "lparen")) {
        QPainterPath arc(QPointF(R - 2, T));
        arc.quadTo(QPointF(L, C), QPointF(R - 2, B));
        p.drawPath(arc);
    }
    if (Has(shape, "rparen")) {
        QPainterPath arc(QPointF(L + 2, T));
        arc.quadTo(QPointF(R, C), QPointF(L + 2, B));
        p.drawPath(arc);
    }
    if (Has(shape, "caret")) {
        p.drawLine(QPointF(L + 1, 5.5), QPointF(M, T + 0.5));
        p.drawLine(QPointF(M, T + 0.5), QPointF(R - 1, 5.5));
    }
    return image;
}

}  // namespace

const QImage& Glyph(int code) {
    static const std::array<QImage, 64> glyphs = [] {
        std::array<QImage, 64> g;
        for (int i = 0; i < 64; ++i)
            g[i] = Draw(kShapes[i]);
        return g;
    }();
    if (code < kFirst || code > kLast) return glyphs[0];
    return glyphs[code - kFirst];
}

}  // namespace CharGlyphs
