// A one-line description of the running operating system for the settings dialog's version
// line: distribution name, kernel version and whether the system is a 32- or 64-bit edition,
// e.g. "Debian GNU/Linux 12 (bookworm) (Kernel 6.1.0-18-amd64, 64-bit Edition)".
#pragma once
#include <string>

// The distribution's name from an os-release file (PRETTY_NAME, else NAME and VERSION);
// empty when the file cannot be read or names nothing.
std::string OsReleaseName(const std::string& osReleasePath);

// "32-bit Edition" or "64-bit Edition" for a machine name as uname reports it
// ("x86_64", "aarch64", "i686", "armv7l", ...).
std::string OsEditionForMachine(const std::string& machine);

// The description from its parts; an empty name reads "Linux".
std::string ComposeOsDescription(const std::string& name, const std::string& kernelRelease,
                                 const std::string& machine);

// The description of the running system (/etc/os-release, else /usr/lib/os-release; uname).
std::string OsDescription();
