// What the browser build asks of its page, and nothing on the desktop: the
// files the game keeps for the player live in the browser's storage, which
// must be told when they change, and a score submission is a page to go to
// rather than a shortcut file.
#pragma once

// The high-score file: "scores" in the working folder; in the browser,
// "save/scores", the folder the page keeps in the browser's storage.
extern const char scores_file_path[];

// Writes the page's stored folder back to the browser's storage and waits
// until that is done; does nothing on the desktop.
void keep_saved_files();

// Sends the page to `address` (the browser build only; 0 elsewhere, where
// nothing happens). 1 when the page was told to go.
int open_page_address(const char* address);

// Shows the text a watch ended with in the page's element "result" and on
// the browser's console (the browser build only; nothing elsewhere).
void show_page_result(const char* text);
