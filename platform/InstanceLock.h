// One running instance per user session: a lock that the operating system releases when the
// holding process ends, so a stale lock never blocks a start.
#pragma once
#include <memory>
#include <string>

enum class TInstanceLockResult {
  Acquired,        // this process is the first instance; the lock is held while the object lives
  AlreadyRunning,  // another live process holds the lock
  Failed,          // the lock could not be created; the caller may go on as the first instance
};

class IInstanceLock {
 public:
  virtual ~IInstanceLock() = default;
  virtual TInstanceLockResult Acquire() = 0;
};

// name: the program's lock name. The lock is scoped to the current user and display session.
std::unique_ptr<IInstanceLock> CreateInstanceLock(const std::string& name);
// The same, with the lock file in an explicit folder (tests).
std::unique_ptr<IInstanceLock> CreateInstanceLockIn(const std::string& folder,
                                                    const std::string& name);
