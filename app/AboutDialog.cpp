// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AboutDialog.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <algorithm>

#include "app/ButtonImages.h"
#include "ui/DialogUnits.h"

namespace {

// The picture beside the version text: the application's chip, enlarged.
QPixmap AboutPicture(int width, int height) {
    QPixmap picture(width, height);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const int side = std::min(width, height);
    p.drawPixmap(QRect((width - side) / 2, (height - side) / 2, side, side),
                 ButtonImages::AppIcon());
    return picture;
}

}  // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("About the Pardix"));
    setProperty("id", IDD);
    const CDialogUnits du(font());
    setFixedSize(du.X(188), du.Y(141));

    auto* version = new QLabel(QStringLiteral("6811 Pardix Version 1.52"), this);
    version->setObjectName(QStringLiteral("version"));
    version->setGeometry(du.Rect(10, 10, 100, 10));

    auto* copyright = new QLabel(QStringLiteral("Copyright \u00A9 2026 Velmora developers"), this);
    copyright->setObjectName(QStringLiteral("copyright"));
    copyright->setWordWrap(true);
    copyright->setGeometry(du.Rect(10, 26, 100, 20));

    auto* licence = new QLabel(
        QStringLiteral("Free software under the GNU General Public License, version 3 or later "
                       "(GPL-3.0-or-later), with NO WARRANTY."),
        this);
    licence->setObjectName(QStringLiteral("licence"));
    licence->setWordWrap(true);
    licence->setGeometry(du.Rect(10, 76, 168, 30));

    const QRect pictureRect = du.Rect(118, 10, 60, 60);
    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("picture"));
    picture->setGeometry(pictureRect);
    picture->setPixmap(AboutPicture(pictureRect.width(), pictureRect.height()));

    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("ok"));
    okButton->setProperty("id", 1);
    okButton->setDefault(true);
    okButton->setGeometry(du.Rect(131, 120, 50, 14));
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);

    moreButton = new QPushButton(QStringLiteral("More"), this);
    moreButton->setObjectName(QStringLiteral("more"));
    moreButton->setGeometry(du.Rect(7, 120, 50, 14));
    moreButton->setEnabled(false);
}
