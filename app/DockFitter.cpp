// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/DockFitter.h"

#include <QDockWidget>
#include <QGuiApplication>
#include <QLayout>
#include <QMainWindow>
#include <QScreen>
#include <QTabBar>
#include <algorithm>
#include <climits>
#include <cstdlib>

#include "ui/ModelessWindow.h"

namespace {

// Whether the dock is part of the window's layout and shown there.
bool Docked(const QDockWidget* d) {
    if (d->isFloating()) return false;
    if (const auto* w = qobject_cast<const CModelessWindow*>(d->widget())) return w->IsShown();
    return !d->isHidden();
}

// How far apart two ranges are along one axis; negative when they overlap.
int Gap(int aFrom, int aTo, int bFrom, int bTo) {
    return aFrom > bTo ? aFrom - bTo : bFrom > aTo ? bFrom - aTo : -1;
}

}  // namespace

CDockFitter::CDockFitter(QMainWindow& frame_) : frame(frame_) {
    // The layout would make the window at least as large as the docks need
    // and grow it past the screen before the docks can give way; the window's
    // least size is set here instead, never larger than the screen (Fit).
    if (QLayout* layout = frame.layout()) layout->setSizeConstraint(QLayout::SetNoConstraint);
}

QRect CDockFitter::Available() const {
    const QScreen* screen = frame.screen() ? frame.screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

QSize CDockFitter::Room() const {
    // The window manager's frame around the client area.
    const QRect outer = frame.frameGeometry(), inner = frame.geometry();
    const QSize margins(outer.width() - inner.width(), outer.height() - inner.height());
    return Available().size() - margins;
}

QList<CDockFitter::Group> CDockFitter::Groups() const {
    QList<Group> groups;
    QList<QDockWidget*> seen;
    for (QDockWidget* d : frame.findChildren<QDockWidget*>()) {
        if (!Docked(d) || seen.contains(d) || frame.dockWidgetArea(d) == Qt::NoDockWidgetArea)
            continue;
        Group g{d, QRect(), QSize(), int(frame.dockWidgetArea(d))};
        QList<QDockWidget*> members = frame.tabifiedDockWidgets(d);
        members.prepend(d);
        for (QDockWidget* m : members) {
            if (!Docked(m)) continue;
            seen.append(m);
            // The tab in front is in the window; the others are put aside.
            if (m->isVisible() && frame.rect().contains(m->geometry().center())) {
                g.dock = m;
                g.rect = m->geometry();
            }
            g.minimum = g.minimum.expandedTo(m->minimumSizeHint().expandedTo(m->minimumSize()));
        }
        groups.append(g);
    }
    return groups;
}

bool CDockFitter::Join(bool wide) {
    const QList<Group> groups = Groups();
    const auto across = [wide](const QRect& r) {
        return wide ? std::pair(r.left(), r.right()) : std::pair(r.top(), r.bottom());
    };
    const auto along = [wide](const QRect& r) {
        return wide ? std::pair(r.top(), r.bottom()) : std::pair(r.left(), r.right());
    };
    // The groups of g's column: to save width they all move; to save height
    // the highest column gives way.
    const auto line = [&](int g) {
        QList<int> members;
        const int from = groups[g].rect.left(), to = groups[g].rect.right();
        for (int i = 0; i < groups.size(); ++i) {
            const int f = groups[i].rect.left(), t = groups[i].rect.right();
            if (groups[i].area == groups[g].area && Gap(from, to, f, t) < 0) members.append(i);
        }
        return members;
    };
    const auto tabCount = [&](const QList<int>& members) {
        int n = 0;
        for (int i : members)
            n += 1 + int(frame.tabifiedDockWidgets(groups[i].dock).size());
        return n;
    };
    // Of two groups of one region beside each other in the direction that is
    // too large, the line with the fewest tabs joins its nearest neighbour.
    int moved = -1, stay = -1;
    long bestScore = LONG_MAX;
    for (int i = 0; i < groups.size(); ++i)
        for (int j = 0; j < groups.size(); ++j) {
            if (i == j || groups[i].area != groups[j].area) continue;
            const auto [fi, ti] = across(groups[i].rect);
            const auto [fj, tj] = across(groups[j].rect);
            const int apart = Gap(fi, ti, fj, tj);
            if (apart < 0) continue;
            const auto [ai, bi] = along(groups[i].rect);
            const auto [aj, bj] = along(groups[j].rect);
            if (Gap(ai, bi, aj, bj) >= 0) continue;  // not beside each other
            // Wide: a whole column moves, the one with the fewest tabs. Tall:
            // one group of the highest column joins its neighbour.
            long score = 0;
            if (wide) {
                score = long(tabCount(line(i)) + tabCount({j})) * 100000 + apart;
            } else {
                int height = 0;
                for (int k : line(i))
                    height += groups[k].minimum.height();
                score = -long(height) * 10000 + long(tabCount({i}) + tabCount({j})) * 1000 +
                        std::min(apart, 999);
            }
            if (score < bestScore) {
                bestScore = score;
                moved = i;
                stay = j;
            }
        }
    QList<int> moving;
    if (moved >= 0) {
        moving = wide ? line(moved) : QList<int>{moved};
    } else {
        // No such pair: the smallest group of a region that adds to the
        // overflow joins the largest group of another region.
        const auto adds = [wide](int area) {
            return wide ? (area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea)
                        : (area == Qt::TopDockWidgetArea || area == Qt::BottomDockWidgetArea);
        };
        const auto extent = [](const Group& g) { return g.minimum.width() * g.minimum.height(); };
        for (int i = 0; i < groups.size(); ++i)
            if (adds(groups[i].area) && (moved < 0 || extent(groups[i]) < extent(groups[moved])))
                moved = i;
        for (int j = 0; j < groups.size(); ++j)
            if (j != moved && groups[j].area != (moved >= 0 ? groups[moved].area : -1) &&
                (stay < 0 || extent(groups[j]) > extent(groups[stay])))
                stay = j;
        if (moved < 0 || stay < 0) return false;
        moving = {moved};
    }
    QDockWidget* target = groups[stay].dock;
    for (int i : moving) {
        QList<QDockWidget*> members = frame.tabifiedDockWidgets(groups[i].dock);
        members.prepend(groups[i].dock);
        for (QDockWidget* m : members)
            if (m != target) frame.tabifyDockWidget(target, m);
    }
    target->raise();
    return true;
}

void CDockFitter::KeepOnScreen(QDockWidget* floating) const {
    const QRect room = Available();
    QRect g = floating->frameGeometry();
    if (g.width() > room.width() || g.height() > room.height())
        floating->resize(
            std::min(floating->width(), room.width() - (g.width() - floating->width())),
            std::min(floating->height(), room.height() - (g.height() - floating->height())));
    g = floating->frameGeometry();
    QPoint to = g.topLeft();
    to.setX(std::clamp(to.x(), room.left(), std::max(room.left(), room.right() - g.width() + 1)));
    to.setY(std::clamp(to.y(), room.top(), std::max(room.top(), room.bottom() - g.height() + 1)));
    if (to != g.topLeft()) floating->move(floating->pos() + (to - g.topLeft()));
}

void CDockFitter::KeepFrameOnScreen() {
    // The window keeps its place and size where they fit. One that grew
    // past the screen while the docks made room (a maximized one too) comes
    // back inside it.
    const QSize room = Room();
    if (frame.isMaximized()) {
        // The window manager's to size, unless the docks made it grow.
        const QSize size = frame.size().boundedTo(Available().size());
        if (size != frame.size()) frame.resize(size);
    } else if (!frame.isFullScreen()) {
        const QSize size = frame.size().boundedTo(room).expandedTo(frame.minimumSize());
        if (size != frame.size()) frame.resize(size);
        const QRect available = Available();
        const QRect outer = frame.frameGeometry();
        QPoint to = outer.topLeft();
        to.setX(std::clamp(to.x(), available.left(),
                           std::max(available.left(), available.right() - outer.width() + 1)));
        to.setY(std::clamp(to.y(), available.top(),
                           std::max(available.top(), available.bottom() - outer.height() + 1)));
        if (to != outer.topLeft()) frame.move(to);
    }
}

void CDockFitter::Fit() {
    if (fitting) return;
    fitting = true;
    const QSize room = Room();
    for (int guard = 0; guard < 64; ++guard) {
        const QSize need = frame.minimumSizeHint();
        const bool wide = need.width() > room.width();
        const bool tall = need.height() > room.height();
        if (!wide && !tall) break;
        // The docks where the layout puts them now.
        if (QLayout* layout = frame.layout()) layout->activate();
        // Columns first become tabs, then columns join.
        if (Join(!tall)) continue;
        // One dock alone is larger than the room: it floats.
        const QList<Group> groups = Groups();
        if (groups.isEmpty()) break;
        const Group* largest = &groups.front();
        for (const Group& g : groups)
            if ((wide ? g.minimum.width() : g.minimum.height()) >
                (wide ? largest->minimum.width() : largest->minimum.height()))
                largest = &g;
        largest->dock->setFloating(true);
    }
    // The docks where the layout puts them now (a fit called while a dock
    // is shown comes before the layout's own request).
    if (QLayout* layout = frame.layout()) layout->activate();
    // What the docks left need, as far as the screen has room for it: the
    // window is never made smaller than its panel and docks, nor larger than
    // the screen to hold them.
    const QSize least = frame.minimumSizeHint().boundedTo(room);
    if (frame.minimumSize() != least) frame.setMinimumSize(least);
    KeepFrameOnScreen();
    for (QDockWidget* d : frame.findChildren<QDockWidget*>())
        if (d->isFloating() && d->isVisible()) KeepOnScreen(d);
    // Tabs of docks that share a place keep their whole titles ("Port A",
    // not "P..."): where they do not fit, the bar scrolls.
    for (QTabBar* bar : frame.findChildren<QTabBar*>(Qt::FindDirectChildrenOnly)) {
        bar->setElideMode(Qt::ElideNone);
        bar->setUsesScrollButtons(true);
    }
    fitting = false;
}
