#pragma once

#include <QColor>
#include <QComboBox>
#include <QString>

class VXNativeComboWidget;

// The control of the combo peer: an editable line with suggested values. Every keystroke is
// "changed", an ended edit "completed", and a value picked from the list that differs from the
// text before the list opened is "completed" once the list has closed.
class BVComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit BVComboBox(VXNativeComboWidget* peer, QWidget* parent = nullptr);

    VXNativeComboWidget* nativeWidget() const { return _native; }
    void setNativeWidget(VXNativeComboWidget* peer) { _native = peer; }
    void setColors(QColor plain, QColor background, QColor border);

    void showPopup() override;
    void hidePopup() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void detectChange();

    VXNativeComboWidget* _native = nullptr;
    QString _beforeCombo;
    bool _listOpen = false;
    bool _editing = false;
    QColor _border{Qt::black};
};
