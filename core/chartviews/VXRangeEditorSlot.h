#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <utility>

class VXCustomWidget;

// The modal range editor that every chart widget of one kind opens on a range: its range page
// unless a test puts another in its place. Replaced and read under a lock, run outside it. The
// handle names the range: an athlete range by its tag, as a sync may drop it meanwhile.
template <class Handle>
class VXRangeEditorSlot {
public:
    // Opens the editor on the range and returns the tag of the button that closed it.
    using Editor = std::function<std::string(VXCustomWidget* parent, Handle range)>;

    explicit VXRangeEditorSlot(Editor editor) : _editor(std::move(editor)) {}

    void set(Editor editor)
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _editor = std::move(editor);
    }
    void run(VXCustomWidget* parent, Handle range) const
    {
        Editor editor;
        {
            std::lock_guard<std::mutex> lock(_mutex);
            editor = _editor;
        }
        if (editor)
            editor(parent, range);
    }

private:
    mutable std::mutex _mutex;
    Editor _editor;
};
