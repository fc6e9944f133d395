#pragma once

#include <QValidator>

// Input check of the one-line fields: a length limit and, per input type, the characters that
// may be typed. A refused edit leaves the previous text.
class BVTextFieldFormatter : public QValidator {
    Q_OBJECT
public:
    enum Type { None = 0, Whole = 1, Integer = 2, Nonnegative = 3, Real = 4, Time = 5, Filename = 6 };

    explicit BVTextFieldFormatter(QObject* parent = nullptr) : QValidator(parent) {}

    int maxLength() const { return _maxLength; }
    void setMaxLength(int length) { _maxLength = length; }
    int formatterType() const { return _type; }
    void setFormatterType(int type) { _type = type; }

    // Whether the proposed text may stand.
    bool isPartialStringValid(QString const& text) const;
    State validate(QString& text, int& position) const override;

private:
    int _maxLength = 100;
    int _type = None;
};
