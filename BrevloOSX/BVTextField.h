#pragma once

#include <QLineEdit>

class BVTextFieldFormatter;
class VXNativeTextFieldWidget;

// The control of the one-line text peers (plain and password): reports each edit and the end
// of editing to the peer; nothing can be dropped on it; focusing puts the caret at the end.
class BVTextField : public QLineEdit {
    Q_OBJECT
public:
    BVTextField(VXNativeTextFieldWidget* peer, bool secure, QWidget* parent = nullptr);

    VXNativeTextFieldWidget* nativeWidget() const { return _native; }
    void setNativeWidget(VXNativeTextFieldWidget* peer) { _native = peer; }
    BVTextFieldFormatter* formatter() const { return _formatter; }

protected:
    void focusInEvent(QFocusEvent* event) override;

private:
    VXNativeTextFieldWidget* _native = nullptr;
    BVTextFieldFormatter* _formatter = nullptr;
};
