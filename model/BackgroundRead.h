// The daily read of the remote-info page off the user-interface thread. The page may stall
// for as long as the transfer's time-out (60 s), and nothing should wait that long for it, not
// even the window's end: the read runs on a detached thread, the program's only one, made
// safe instead of joined. It holds everything it needs by value (the address, the key, and
// post, which keeps its TUiThreadPost alive); besides those it touches only libcurl and the
// signature check, which are never unloaded, and standard error. Its outcome reaches the window
// through post, which the window closes before it goes (ui/UiThreadPost.h), so a read that
// ends later is dropped without touching the window.
#pragma once
#include <functional>
#include <optional>
#include <string>

#include "model/RemoteInfo.h"
#include "rt/BackgroundWorker.h"  // TPostToOwner

void ReadRemoteInfoInBackground(std::string url, std::string noticePublicKey, TPostToOwner post,
                                std::function<void(std::optional<TSignedNotice>)> done);
