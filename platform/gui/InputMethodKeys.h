#pragma once
// Keys that the input method has taken and not yet given back.
//
// Qt's input context for ibus hands each key to the input method's daemon
// over D-Bus and does not wait for its answer: the key comes back later (as
// the key, as committed text, or not at all when the engine used it). A key
// goes on at once when the context does not take it, because what has the
// keyboard composes no text (the file dialog's completion list is open),
// and when the daemon's answer to it has already come by the time the
// context looks for it. The keys typed before it may still be with the
// daemon, or their answers may still wait in Qt's queue for their watchers
// to report them: on a busy machine such a key would overtake them. And the
// program would look idle while keys are still on their way back.

namespace platform {

// Watches the keys the desktop sends (on X11), so that keyFromDesktop runs
// for each before Qt hands it on; called once the Qt application exists.
void installInputMethodKeyOrder();

// A key arrives from the desktop, before Qt hands it to the input context.
// While keys typed before it are still with the input method, those are
// waited for and handed on first (their keys and the text committed with
// them), so that this one comes after, however the context hands it on.
void keyFromDesktop();

// True while keys are with the input method and not yet handed on.
bool keysWithInputMethod();

} // namespace platform
