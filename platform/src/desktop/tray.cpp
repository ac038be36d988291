// SPDX-License-Identifier: MIT
// The tray icon: Qt's QSystemTrayIcon, which speaks StatusNotifierItem over the session bus
// where a host listens for it and XEmbed where an X11 tray owns the selection.
#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <memory>

#include "../delivery.h"
#include "../registry.h"
#include "../seam.h"
#include "../textcodec.h"
#include "platform/desktop.h"

namespace {

// Shows one tray icon with a menu and reports what the user picks through a single callback.
// ShowTrayIcon fills g_tray, and HideTrayIcon empties it. Clicks on the icon and on menu items
// both go through deliver(), which hands the callback to the delivery queue with an item number: 0
// for the icon itself, 1 and up for the menu.
struct Tray {
    std::unique_ptr<QSystemTrayIcon> icon;
    std::unique_ptr<QMenu> menu;
    TrayCallbackPtr fn = nullptr;
};
Tray g_tray;

// The installed theme's icon, else a clock face drawn here, so a portable copy has one too.
QIcon programIcon() {
    QIcon themed = QIcon::fromTheme(QStringLiteral(HB_APP_ID));
    if (!themed.isNull())
        return themed;
    QPixmap pixmap(64, 64);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0x2E, 0x7D, 0x32));
    p.setPen(QPen(Qt::white, 4));
    p.drawEllipse(4, 4, 56, 56);
    p.drawLine(32, 32, 32, 14);
    p.drawLine(32, 32, 46, 38);
    return QIcon(pixmap);
}

void deliver(int item) {
    // Copied out of g_tray, so the delivered call still has its function if HideTrayIcon clears
    // the field first.
    TrayCallbackPtr fn = g_tray.fn;
    if (fn != nullptr)
        delivery::deliverCall([fn, item] { fn(item); });
}

} // namespace

int ShowTrayIcon(const char *tooltip, const char *const *items, int count, TrayCallbackPtr fn) {
    if (!registry::guiReady())
        return UIE_NOT_INITIALISED;
    // Taken down before the check for a tray, so a repeated call replaces the old icon and a
    // return of 0 leaves none behind.
    HideTrayIcon();
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        seam::log("tray\tnone");
        return 0;
    }
    g_tray.fn = fn;
    g_tray.menu = std::make_unique<QMenu>();
    for (int i = 0; i < count && items != nullptr; ++i) {
        QAction *action = g_tray.menu->addAction(textcodec::fromCp949(items[i]));
        QObject::connect(action, &QAction::triggered, action, [i] { deliver(i + 1); });
    }
    g_tray.icon = std::make_unique<QSystemTrayIcon>(programIcon());
    // The icon does not take ownership of the menu; g_tray.menu must keep it alive.
    g_tray.icon->setContextMenu(g_tray.menu.get());
    g_tray.icon->setToolTip(textcodec::fromCp949(tooltip ? tooltip : ""));
    QObject::connect(g_tray.icon.get(), &QSystemTrayIcon::activated,
                     [](QSystemTrayIcon::ActivationReason why) {
                         // Other reasons are not reported, among them the request for the context
                         // menu, whose items report themselves.
                         if (why == QSystemTrayIcon::Trigger || why == QSystemTrayIcon::DoubleClick)
                             deliver(0);
                     });
    g_tray.icon->show();
    seam::log("tray\tshown");
    return 1;
}

void SetTrayTooltip(const char *tooltip) {
    if (g_tray.icon)
        g_tray.icon->setToolTip(textcodec::fromCp949(tooltip ? tooltip : ""));
}

int TrayIconShown(void) {
    return g_tray.icon && g_tray.icon->isVisible() ? 1 : 0;
}

void HideTrayIcon(void) {
    if (g_tray.icon)
        g_tray.icon->hide();
    // The icon goes before the menu it points to.
    g_tray.icon.reset();
    g_tray.menu.reset();
    g_tray.fn = nullptr;
}
