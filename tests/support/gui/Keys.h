#pragma once
// Typing in tests as the user types, through the window layer's input.

namespace dravo::test {

// The key of LETTER pressed and released, with Alt held around it when
// asked; the key gives LETTER as its character. A letter has the key of its
// capital; anything else is typed on the 7 key.
void typeLetter(wchar_t letter, bool alt);

} // namespace dravo::test
