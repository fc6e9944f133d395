/*
 * Shows a file in the desktop's file manager over D-Bus and, if that fails, opens the folder that
 * holds it.
 */
#include "BVFileManager.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>
#include <QStringList>
#include <QUrl>

bool BVFileManager::showItem(QDBusConnection& bus, std::string const& path)
{
    if (!bus.isConnected())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall("org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                                                       "org.freedesktop.FileManager1", "ShowItems");
    // The path travels as one URI argument: nothing is run by name.
    call << QStringList{QUrl::fromLocalFile(QString::fromStdString(path)).toString()} << QString();
    // Blocks the caller for up to 5000 ms. An error or a timeout comes back as a message of
    // another type, so the result is false and reveal falls back to the folder.
    QDBusMessage const reply = bus.call(call, QDBus::Block, 5000);
    return reply.type() == QDBusMessage::ReplyMessage;
}

void BVFileManager::reveal(std::string const& path)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (showItem(bus, path))
        return;
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(QString::fromStdString(path)).absolutePath()));
}
