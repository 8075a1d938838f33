// The library's set-up in its host process: the language at the first call, and the clean-up at
// unload.
#pragma once

// Loads the language files, selects the user's language, fills the texts and applies the saved
// general options; once per load. Every exported function calls it first.
void AttachLibrary();
// At the host's unload: removes the caption translation, drops the language texts,
// then finalises the windows with finalizeWindows. Nothing when the library is not attached or
// the process has begun to destroy the library's objects.
void DetachLibrary(void (*finalizeWindows)());
// Installs the caption translation on the application object, which must exist.
void HookResourceStrings();
