// The library's set-up in its host process: the language at the first call, and the clean-up at
// unload.
#pragma once

// Loads the language files, selects the user's language and fills the texts; once per load.
// Every exported function calls it first.
void AttachLibrary();
// Removes the caption translation, deletes the temporary language files and finalises.
void DetachLibrary();
// Installs the caption translation on the application object, which must exist.
void HookResourceStrings();
