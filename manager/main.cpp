// Kelvrin: the administrator's window onto the service "Dravonel".
#include "Application.h"
#include "Main.h"

#include <windows.h>

#include <commctrl.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  // 1. Initialise the application: the common controls of the manifest's
  //    visual styles, and the window that carries the taskbar button.
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  TApplication application(instance);

  // 2. Create the form. This runs FormCreate, which may already have asked
  //    for the end when the service program is missing.
  TKelvrinForm KelvrinForm;
  if (!KelvrinForm.Create(instance, application.Handle())) return 1;
  application.SetMainForm(KelvrinForm.Handle());
  KelvrinForm.Show();

  // 3. Run the event loop until the application terminates.
  application.Run();

  // 4. The form goes first (FormDestroy closes the SCM connection, and may
  //    still tell the user so under the application title), then the
  //    application window.
  return 0;
}
