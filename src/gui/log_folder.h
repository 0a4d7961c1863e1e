// The folder of a GUI script's load log. The loader itself makes no folders;
// the game and the preview make this one before they load their script, so
// that a data folder without LOGs (a fresh copy, a cleaned package) still
// gets its log.
#pragma once

#include <string>

// Makes the folders that the load log of `script_path` needs below LOGs, as
// the path stands ("gui/main.gui" needs LOGs/load-gui). A log path that would
// lead out of LOGs ("..") gets no folders; the loader then cannot create the
// log. True when the folder is there; false when it could not be made or was
// not made for that reason, with the cause in `reason` when one is given.
bool make_log_folder(const char* script_path, std::string* reason = nullptr);
