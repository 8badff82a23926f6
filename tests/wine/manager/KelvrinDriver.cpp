/*
 * Drives a running Kelvrin.exe from outside. Start launches it, waits for its TKelvrinForm to
 * become visible, and keeps the form, its owner and its Edit child, which every other member reads
 * or writes. Buttons are looked up by caption on each call, and Enabled walks the six action
 * captions in the order of the Buttons array. Free helpers lay out test folders with copies from
 * the build, parse the recorder's calls.txt, and answer message boxes of a process the test did
 * not start.
 */
#include "KelvrinDriver.h"

#include "Unix.h"

namespace kelvrin {

namespace {

// Index i of Enabled() is the state of the button captioned kActionCaptions[i], so this order must
// match Buttons.
const char* const kActionCaptions[] = {"Install", "Uninstall", "Start", "Stop", "Pause", "Resume"};

// Nothing the window shows by itself; a poll always replaces it.
const std::string kTyping = "typed by hand";

}  // namespace

std::unique_ptr<KelvrinWindow> KelvrinWindow::Start(const std::string& cwd, const std::string& exe) {
  auto window = std::make_unique<KelvrinWindow>();
  harness::RunOptions options;
  options.cwd = cwd;
  window->process_ = harness::Process::Start(exe, options);
  HWND form = harness::WaitForTopWindow(window->process_.id(), "TKelvrinForm", "", kWindowTimeoutMs);
  // The form is listed as soon as it exists, before its controls; it is
  // shown once they are all there.
  if (form && harness::WaitFor([&] { return IsWindowVisible(form) != FALSE; }, kWindowTimeoutMs)) {
    // The handles stay null when no visible form appeared in time, so callers check form() before
    // anything else.
    window->form_ = form;
    window->application_ = GetWindow(form, GW_OWNER);
    window->edit_ = harness::FindChildWindow(form, "Edit");
  }
  return window;
}

HWND KelvrinWindow::button(const std::string& caption) const {
  return harness::FindChildWindow(form_, "Button", caption);
}

Buttons KelvrinWindow::Enabled() const {
  Buttons enabled{};
  for (std::size_t i = 0; i < enabled.size(); ++i) enabled[i] = IsWindowEnabled(button(kActionCaptions[i])) != FALSE;
  return enabled;
}

bool KelvrinWindow::WaitForState(const std::string& text, DWORD timeoutMs) const {
  return harness::WaitForWindowText(edit_, text, timeoutMs);
}

std::string KelvrinWindow::NextPoll() const {
  // Overwriting the edit box with text no poll produces means any later change comes from a poll,
  // so the state read before the call cannot be returned.
  harness::ReplaceWindowText(edit_, kTyping);
  std::string state;
  // The lambda stores each read in state, so on timeout the last text seen is returned, which may
  // still be kTyping.
  harness::WaitFor([&] { return (state = State()) != kTyping; }, kStateTimeoutMs);
  return state;
}

void KelvrinWindow::Click(const std::string& caption) const {
  // ClickButton takes a control ID, so the button's handle is turned into its ID within the form.
  harness::ClickButton(form_, GetDlgCtrlID(button(caption)));
}

std::optional<std::string> KelvrinWindow::Screenshot(const std::string& name) const {
  // Everything the last poll changed is drawn before the picture is taken.
  RedrawWindow(form_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  DWORD_PTR ignored = 0;
  // Sending WM_NULL returns only after the form's thread has handled a message, giving up after 10
  // s. The result is ignored.
  SendMessageTimeoutA(form_, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &ignored);

  const std::string dir = harness::BinDir() + "\\..\\screenshots";
  harness::MakeDirs(dir);
  const std::string file = dir + "\\kelvrin-" + name + ".png";
  // Removing any old picture first means the existence check after the shell command can only find
  // a new one.
  DeleteFileA(file.c_str());
  const RECT r = harness::ScreenRectOf(form_);
  // ImageMagick geometry WxH+X+Y from the form's screen rectangle. For example, left 100, top 50,
  // right 500, bottom 350 gives 400x300+100+50.
  const std::string crop = std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top) + "+" +
                           std::to_string(r.left) + "+" + std::to_string(r.top);
  const std::string unixFile = harness::UnixPath(file);
  if (unixFile.empty()) return std::nullopt;
  // xwd grabs the whole X root window and convert crops it to the form. +repage drops the crop
  // offset from the PNG.
  const int status = harness::RunShell("xwd -root -silent | convert xwd:- -crop " + crop + " +repage '" + unixFile + "'");
  if (status != 0 || !harness::FileExists(file)) return std::nullopt;
  return unixFile;
}

std::string AffinityFolder(const std::string& name) {
  const std::string folder = harness::ScratchDir(name) + "\\App\\Sys\\Affinity";
  harness::MakeDirs(folder);
  for (const char* file : {"Kelvrin.exe", "DravoskSvc.exe"}) {
    // FALSE lets each copy overwrite a file left by an earlier run.
    CopyFileA(harness::BinFile(file).c_str(), (folder + "\\" + file).c_str(), FALSE);
  }
  return folder;
}

std::string FolderWithRecorder(const std::string& name) {
  const std::string folder = harness::ScratchDir(name);
  CopyFileA(harness::BinFile("kelvrin_recorder.exe").c_str(), (folder + "\\DravoskSvc.exe").c_str(), FALSE);
  return folder;
}

std::vector<RecordedStart> RecordedStarts(const std::string& folder) {
  std::vector<RecordedStart> starts;
  // Each line reads program|command line|show and ends with CRLF. A last line without CRLF is not
  // parsed.
  const std::string text = harness::ReadBytes(folder + "\\calls.txt");
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    const std::string line = text.substr(start, end - start);
    const std::size_t first = line.find('|');
    const std::size_t last = line.rfind('|');
    // The first and last '|' bound the command line, so a '|' inside it stays part of it.
    const std::string commandLine = line.substr(first + 1, last - first - 1);
    // The program is the first token, quoted or not.
    const std::size_t programEnd =
        commandLine.rfind('"', 0) == 0 ? commandLine.find('"', 1) + 1 : commandLine.find(' ');
    const std::string parameters =
        programEnd == std::string::npos || programEnd >= commandLine.size() ? "" : commandLine.substr(programEnd + 1);
    starts.push_back({line.substr(0, first), parameters, line.substr(last + 1)});
  }
  return starts;
}

std::optional<harness::MessageBoxView> AnswerServiceProgramBox(const std::string& caption, DWORD timeoutMs) {
  HWND box = nullptr;
  // The first top-level dialog with this caption is taken, whichever process owns it.
  if (!harness::WaitFor([&] { return (box = FindWindowA("#32770", caption.c_str())) != nullptr; }, timeoutMs)) {
    return std::nullopt;
  }
  DWORD processId = 0;
  GetWindowThreadProcessId(box, &processId);
  std::optional<harness::MessageBoxView> view = harness::WaitForMessageBox(processId, timeoutMs);
  // OK is pressed only when the box could be read. Otherwise the box is left open.
  if (view) harness::ClickButton(view->window, IDOK);
  return view;
}

}  // namespace kelvrin
