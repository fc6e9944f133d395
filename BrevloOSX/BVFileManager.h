#pragma once

#include <string>

class QDBusConnection;

// The desktop's file manager.
class BVFileManager {
public:
    // Shows the file or folder selected in the file manager when one answers on the session bus
    // (org.freedesktop.FileManager1), else opens the folder that holds it.
    static void reveal(std::string const& path);
    // The file manager's ShowItems call on that bus; true when it answered.
    static bool showItem(QDBusConnection& bus, std::string const& path);
};
