/*
 * Keeps two stacks of edits: Undo moves a step from m_done to m_undone, Redo moves it back, and a
 * new edit empties the second.
 */
#include "core/display/EditHistory.h"

#include <utility>

namespace quorvane
{

void EditHistory::Record(TextEdit edit, bool typed)
{
    m_undone.clear();
    // Typing joins the last step only where it removes nothing and starts where that step's
    // insertion ends: after "ab" put in at 3, at 5.
    if (typed && m_typing && !m_done.empty() && edit.removed.empty() &&
        m_done.back().at + m_done.back().inserted.size() == edit.at)
        m_done.back().inserted += edit.inserted;
    else
        m_done.push_back(std::move(edit));
    m_typing = typed;
}

void EditHistory::Clear()
{
    m_done.clear();
    m_undone.clear();
    m_typing = false;
}

std::optional<TextEdit> EditHistory::Undo()
{
    // Otherwise the next typed character could join the step now on top.
    m_typing = false;
    if (m_done.empty())
        return std::nullopt;
    TextEdit step = std::move(m_done.back());
    m_done.pop_back();
    TextEdit back{step.at, step.inserted, step.removed};
    m_undone.push_back(std::move(step));
    return back;
}

std::optional<TextEdit> EditHistory::Redo()
{
    m_typing = false;
    if (m_undone.empty())
        return std::nullopt;
    m_done.push_back(std::move(m_undone.back()));
    m_undone.pop_back();
    return m_done.back();
}

} // namespace quorvane
