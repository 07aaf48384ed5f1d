// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ButtonImages.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace ButtonImages {

QPixmap Lamp(bool running) {
    QPixmap image(32, 32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor light = running ? QColor(150, 255, 150) : QColor(255, 160, 150);
    const QColor base = running ? QColor(0, 190, 0) : QColor(215, 0, 0);
    const QColor dark = running ? QColor(0, 80, 0) : QColor(100, 0, 0);
    // The lamp's metal ring, then the glass with a highlight.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(90, 90, 90));
    p.drawEllipse(QRectF(1, 1, 30, 30));
    p.setBrush(QColor(200, 200, 200));
    p.drawEllipse(QRectF(2.5, 2.5, 27, 27));
    QRadialGradient glass(QPointF(12, 11), 16, QPointF(11, 10));
    glass.setColorAt(0, light);
    glass.setColorAt(0.45, base);
    glass.setColorAt(1, dark);
    p.setBrush(glass);
    p.drawEllipse(QRectF(5, 5, 22, 22));
    p.setBrush(QColor(255, 255, 255, 170));
    p.drawEllipse(QRectF(10, 8.5, 6, 4));
    return image;
}

QPixmap WalkingFigure() {
    QPixmap image(34, 37);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPen limb(QColor(0, 0, 128), 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(limb);
    p.setBrush(Qt::NoBrush);
    // Mid-stride, walking to the right.
    const QPointF neck(18, 11), hip(15.5, 22);
    p.drawLine(neck, hip);
    QPainterPath arms;
    arms.moveTo(9, 19);
    arms.lineTo(13, 14.5);
    arms.lineTo(neck);
    arms.lineTo(22.5, 15.5);
    arms.lineTo(26, 20);
    p.drawPath(arms);
    QPainterPath legs;
    legs.moveTo(7, 33.5);
    legs.lineTo(10.5, 28);
    legs.lineTo(hip);
    legs.lineTo(21, 28);
    legs.lineTo(23, 34);
    legs.lineTo(27, 34);
    p.drawPath(legs);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 128));
    p.drawEllipse(QPointF(19.5, 6), 3.6, 3.6);
    return image;
}

QPixmap AppIcon() {
    QPixmap image(32, 32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // A chip package with pins on all sides.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(190, 190, 190));
    for (int i = 0; i < 5; ++i) {
        const int o = 7 + i * 4;
        p.drawRect(o, 1, 2, 5);
        p.drawRect(o, 26, 2, 5);
        p.drawRect(1, o, 5, 2);
        p.drawRect(26, o, 5, 2);
    }
    p.setBrush(QColor(40, 40, 48));
    p.drawRoundedRect(QRectF(5, 5, 22, 22), 2, 2);
    p.setPen(QColor(120, 255, 120));
    QFont font;
    font.setPixelSize(9);
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRectF(5, 5, 22, 22), Qt::AlignCenter, QStringLiteral("HC11"));
    return image;
}

}  // namespace ButtonImages
