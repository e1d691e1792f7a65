/*
 * Records whether the buffer was painted ahead and gathers the union of what changed since.
 */
#include "PaintAheadUI.h"

namespace UIShared {

void CPaintAheadUI::Painted()
{
    m_bHeld = true;
    SetRectEmpty(&m_rcStale);
}

void CPaintAheadUI::Stale(const RECT& rc)
{
    if (!m_bHeld) return;
    RECT rcUnion;
    UnionRect(&rcUnion, &m_rcStale, &rc);
    m_rcStale = rcUnion;
}

void CPaintAheadUI::Drop()
{
    m_bHeld = false;
}

bool CPaintAheadUI::IsHeld() const
{
    return m_bHeld;
}

bool CPaintAheadUI::Take(const RECT& rcPaint, RECT* prcTree)
{
    if (!m_bHeld) return false;
    m_bHeld = false;
    // No overlap gives an empty part: the buffer is copied with no repaint.
    if (!IntersectRect(prcTree, &rcPaint, &m_rcStale)) SetRectEmpty(prcTree);
    return true;
}

} // namespace UIShared
