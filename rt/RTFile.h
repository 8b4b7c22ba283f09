// Writing a whole file safely: the one way the program replaces or creates a file it writes
// (an export, the autostart entry).
//
// The text goes into a new file with a random name in the target's folder, made exclusively
// (O_CREAT|O_EXCL, so a file or a link already at that name is never opened, let alone
// followed; CREATE_NEW on Windows), readable by its owner only; it is written, flushed to the
// disk and then renamed over the target in one step. A failure on the way removes the new
// file and leaves the target as it was; a reader never sees half a file. A link at the
// target's own path is replaced by the file, never written through.
//
// An existing file of the user's keeps its permission bits (an owner-only export stays
// owner-only); a new one, or one in place of another user's file, is created owner-only
// (0600) whatever the umask. On Windows the file takes the permissions of its folder, as
// every new file there does.
#pragma once
#include <string>
#include <string_view>

// Writes bytes as the whole content of path. False with the reason in error ("无法写入“<path>”：
// <the system's reason>") when it could not; the target is then unchanged.
bool RTWriteFileReplacing(const std::string& path, std::string_view bytes, std::string& error);
