// The console of the process that started this one, for a Windows program built for the
// window (GUI subsystem), which has no console of its own: command-line runs (--print,
// --export -, --help, their messages) write there. Linux programs always have their
// terminal's streams; nothing to do there.
#pragma once

#ifdef _WIN32
// Connects standard output and standard error, each when it has no handle (as a program started
// from a console without redirection finds them) to the starting process's console, when it has
// one; a pipe or file the parent gave stays as it is. Started by a double-click (no console to
// attach to), nothing changes and no console window opens. While attached, the console shows the
// program's UTF-8 text; the destructor gives it its former code page back.
class TParentConsole {
 public:
  TParentConsole();
  ~TParentConsole();
  TParentConsole(const TParentConsole&) = delete;
  TParentConsole& operator=(const TParentConsole&) = delete;

  bool Attached() const { return FAttached; }

 private:
  bool FAttached = false;
  unsigned FFormerCodePage = 0;  // 0: left as it was
};
#endif
