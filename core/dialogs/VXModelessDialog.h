#pragma once

#include "dialogs/VXDialogFrameBase.h"

#include <string>

// A dialog window beside the main window ("BVNativeModelessDialogWidget"). After showDialog the
// frame owns itself: when it ends, its window closes at once and the frame is deleted on a
// later run-loop turn (it is then still inside its own action delivery).
class VXModelessDialog : public VXDialogFrameBase {
public:
    VXModelessDialog(std::string const& title, VXCustomWidget* parent);
    ~VXModelessDialog() override;

    void endDialog(std::string const& result) override;
    void showDialog();
    std::string const& result() const { return _result; }
    bool ended() const { return _ended; }

private:
    std::string _result;
    bool _ended = false;
};
