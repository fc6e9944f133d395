#pragma once

#include <QDialog>

class VXNativeButtonWidget;

// The window of a dialog peer. The core decides whether a dialog ends: the close box (and, in
// a modal dialog, Escape) clicks the frame's cancel button when it has one and otherwise does
// nothing; the window never closes by itself.
class BVDialogWindow : public QDialog {
    Q_OBJECT
public:
    explicit BVDialogWindow(QWidget* parent = nullptr);

    // The peer of the frame's cancel button, or null: the close box exists only with one.
    void setCloseButton(VXNativeButtonWidget* button);
    VXNativeButtonWidget* closeButton() const { return _closeButton; }
    // For a window on its way out: the close box reaches nothing.
    void forgetCloseButton() { _closeButton = nullptr; }
    // What the close box does.
    void titlebarCloseAction();

    virtual void showDialog() = 0;
    // Orders the window out (and ends a modal loop); only the core ends a dialog.
    virtual void endDialog();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    // Escape: nothing unless the variant says otherwise.
    virtual void cancelOperation() {}

private:
    VXNativeButtonWidget* _closeButton = nullptr;
    bool _ending = false;
};
