/*
 * Shows modal message boxes owned by the application window, with no owner when no application
 * object exists.
 */
#include "Dialogs.h"

#include "Application.h"
#include "ManagerTexts.h"

#include <windows.h>

#include <string>

namespace {

void ShowBox(std::string_view text, const std::string& caption, UINT type) {
  // Without an application object, ShowMessage's caption is empty as well.
  HWND owner = Application ? Application->Handle() : nullptr;
  MessageBoxA(owner, std::string(text).c_str(), caption.c_str(), MB_OK | type);
}

}  // namespace

void ShowMessage(std::string_view text) {
  ShowBox(text, Application ? Application->Title() : std::string(), 0);
}

void ShowErrorDialog(std::string_view text) { ShowBox(text, std::string(kErrorCaption), MB_ICONERROR); }
