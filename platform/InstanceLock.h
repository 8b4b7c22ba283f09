// One running instance per user and configuration file: a lock that the operating system
// releases when the holding process ends, so a stale lock never blocks a start. The lock is a
// file beside the configuration file, so every start on that file meets it whatever its
// environment; on Linux the holder writes the path of its command socket (InstanceChannel.h,
// in a folder only the user can reach) into it, where every later start reads it.
#pragma once
#include <memory>
#include <string>

enum class TInstanceLockResult {
  Acquired,        // this process is the first instance; the lock is held while the object lives
  AlreadyRunning,  // another live process holds the lock
  Failed,          // the lock could not be created or taken; see Error()
  Unsafe,  // the lock's file or the socket's folder is someone else's or a link; see Error()
};

class IInstanceLock {
 public:
  virtual ~IInstanceLock() = default;
  virtual TInstanceLockResult Acquire() = 0;
  // Why the last Acquire did not give the lock (empty after Acquired or AlreadyRunning).
  virtual std::string Error() const = 0;
  // The path of the lock file, and of the running program's command socket: this instance's
  // own while it holds the lock, else the one the holder published in the lock file.
  virtual std::string LockPath() const = 0;
  virtual std::string ChannelPath() const = 0;
};

// name: the program's lock name; key: the configuration file's path (paths naming the same file
// give the same lock). The lock is <key>.lock (on Linux, in a read-only folder without one, the
// configuration file itself); the socket's folder is $XDG_RUNTIME_DIR when it is the user's
// own, else $TMPDIR (or /tmp)/<name>-<uid>, created private to the user. An empty key locks a
// file of the user's in that folder.
std::unique_ptr<IInstanceLock> CreateInstanceLock(const std::string& name, const std::string& key);

// A piece of a lock's file or object name: letters, digits, '-', '_' and '.' kept, every
// other byte '_' (no path separator, no backslash).
std::string InstanceLockNamePart(const std::string& s);
// The lock file and the socket in an explicit folder (tests).
std::unique_ptr<IInstanceLock> CreateInstanceLockIn(const std::string& folder,
                                                    const std::string& name,
                                                    const std::string& key = "");

// The folder for the lock files of name: $XDG_RUNTIME_DIR when it is an absolute path to a
// folder owned by the user, else <fallbackBase>/<name>-<uid>; an empty fallbackBase means
// $TMPDIR when it is an absolute path, else /tmp.
std::string InstanceFolder(const std::string& name, const std::string& fallbackBase = "");
// Makes sure path is a folder that only the current user can reach: creates it 0700 when
// missing; a folder of the user with wider rights is narrowed to 0700. Refuses (false, with
// the reason in error) a symbolic link, a non-folder or a folder owned by another user.
bool EnsurePrivateFolder(const std::string& path, std::string& error);
