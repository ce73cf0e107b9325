#pragma once

// The control ids of the main window's splitters. The outer splitter is the frame's first
// pane; each inner splitter sits in its parent's second pane, so both inner ones carry that
// id and are told apart by their parent.
namespace MainFramePane {

inline constexpr int First = 59648;
inline constexpr int Second = 59649;

} // namespace MainFramePane
