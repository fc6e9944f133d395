#pragma once

#include <QDateTimeEdit>

class VXNativeDateTimeWidget;

// The control of the date-time peer: every change by the user is reported at once; Return or
// Enter, and leaving the control, end the edit.
class BVDatePicker : public QDateTimeEdit {
    Q_OBJECT
public:
    explicit BVDatePicker(VXNativeDateTimeWidget* peer, QWidget* parent = nullptr);

    VXNativeDateTimeWidget* nativeWidget() const { return _native; }
    void setNativeWidget(VXNativeDateTimeWidget* peer) { _native = peer; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void completed();

    VXNativeDateTimeWidget* _native = nullptr;
};
