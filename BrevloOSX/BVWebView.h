#pragma once

#include <QTextBrowser>

// The control of the web peer. There is no web engine: it shows HTML through Qt's rich text
// and loads nothing from the network.
class BVWebView : public QTextBrowser {
    Q_OBJECT
public:
    explicit BVWebView(QWidget* parent = nullptr);

    QVariant loadResource(int type, QUrl const& name) override;
};
