#include "BVWebView.h"

BVWebView::BVWebView(QWidget* parent) : QTextBrowser(parent)
{
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setFrameShape(QFrame::NoFrame);
    viewport()->setAutoFillBackground(false);
}

QVariant BVWebView::loadResource(int, QUrl const&)
{
    // Nothing a page refers to is fetched.
    return QVariant();
}
