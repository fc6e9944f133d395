#pragma once

#include "dialogs/VXDialogFrameBase.h"

#include <string>

// A dialog window run modally by "BVNativeModalDialogWidget": showDialog returns the result tag
// once the dialog ended. The caller owns the frame.
class VXModalDialog : public VXDialogFrameBase {
public:
    VXModalDialog(std::string const& title, VXCustomWidget* parent);
    ~VXModalDialog() override;

    void endDialog(std::string const& result) override;
    // Prepares the pages and runs the modal loop; "" at once without a peer.
    std::string showDialog();
    std::string const& result() const { return _result; }

private:
    std::string _result;
};
