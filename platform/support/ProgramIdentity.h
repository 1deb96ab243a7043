// What the kits need to know about the program that uses them: its name in
// messages, the class and titles of its windows, where its documentation
// lives, the environment variables it reads, its launch folder.
//
// The program sets it once at start-up, before it constructs its
// BApplication or starts any thread; the kits read it from then on. Every
// field left empty has a neutral meaning, given beside it: no kit falls back
// on a name of its own. Reading is thread-safe once the identity is set;
// setting it while other threads read is not.
#pragma once

#include <string>

struct ProgramIdentity {
  // The prefix of the lines written on standard error ("NAME: ...").
  // Empty: the last component of the name the process was started under.
  std::string name;
  // The X window class of every window, alert and panel. Empty: the display
  // library's own.
  std::string windowClass;
  // The program's name in dialog titles ("TITLE: Save"). Empty: the
  // dialog's title alone ("Save").
  std::string title;
  // The path text by which the program names its documentation folder, and
  // where that folder is: the environment variable docFolderVariable when
  // set, else <folder of the running image>/../share/doc/installedDocFolder
  // when that exists, else <folder of the running image>/docs. Empty
  // docFolderPath: no path text is mapped to documentation.
  std::string docFolderPath;
  std::string docFolderVariable;
  std::string installedDocFolder;
  // The environment variable by which a user overrides the display's scale
  // factor. Empty: none.
  std::string scaleVariable;
  // The name of the per-user folder that holds the launch sockets. Empty:
  // the program cannot become or reach a single instance; the launch fails
  // with a message that says so.
  std::string launchFolder;
};

void SetProgramIdentity(ProgramIdentity identity);
// What was set; all fields empty when nothing was.
const ProgramIdentity& TheProgramIdentity();
