#pragma once
// The items of the drop-down lists that name volume channels: the channel's
// single index plus 1, ": " and its label ("< no label >" for none), in a
// drop-down wide enough for the widest item.

#include <string>

class CComboBox;

std::wstring volChannelItemText(int singleIdx, const std::wstring& label);

// The widest item's text in the list's font plus the font's average
// character width, a vertical scroll bar and two window edges; 0 for an
// empty list.
void fitDroppedWidth(CComboBox& list);
