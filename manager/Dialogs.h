// The window's two kinds of message box, owned by the application window and
// modal to it.
#pragma once

#include <string_view>

// A plain message: no icon, the application title as caption, one OK button.
void ShowMessage(std::string_view text);

// An error: the error icon, the caption "Error", one OK button.
void ShowErrorDialog(std::string_view text);
