#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace quorvane
{

// One change to a text: `removed` taken out at `at`, and `inserted` put in its place.
struct TextEdit
{
    std::size_t at = 0;
    std::wstring removed;
    std::wstring inserted;
};

// What Undo and Redo go back through. Characters typed one after another are one step, as in
// the toolkit's text boxes, until the caret is moved or something else is done.
class EditHistory
{
public:
    void Record(TextEdit edit, bool typed);
    // The next typed character starts a step of its own.
    void EndStep() { m_typing = false; }
    void Clear();

    bool CanUndo() const { return !m_done.empty(); }
    bool CanRedo() const { return !m_undone.empty(); }
    // The edit that takes the last step back, or that makes the last undone one again, for the
    // caller to apply; none when there is nothing to take back or make again.
    std::optional<TextEdit> Undo();
    std::optional<TextEdit> Redo();

private:
    std::vector<TextEdit> m_done;
    std::vector<TextEdit> m_undone;
    bool m_typing = false;
};

} // namespace quorvane
