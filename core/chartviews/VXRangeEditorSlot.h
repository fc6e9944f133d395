#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <utility>

class VXCustomWidget;

// The modal range editor that every chart widget of one kind opens on a range: its range page
// unless a test puts another in its place. Replaced and read under a lock, run outside it.
template <class Range>
class VXRangeEditorSlot {
public:
    // Opens the editor on the range and returns the tag of the button that closed it.
    using Editor = std::function<std::string(VXCustomWidget* parent, Range* range)>;

    explicit VXRangeEditorSlot(Editor editor) : _editor(std::move(editor)) {}

    void set(Editor editor)
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _editor = std::move(editor);
    }
    void run(VXCustomWidget* parent, Range* range) const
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
