// The daily read of the remote-info page off the user-interface thread. The page may stall
// for as long as the transfer's time-out, so nothing waits for the read: it runs on a
// detached worker that holds only copies, and its outcome reaches the window through post,
// which drops it when the window is gone.
#pragma once
#include <functional>
#include <optional>
#include <string>

#include "model/RemoteInfo.h"

using TPostToOwner = std::function<void(std::function<void()>)>;

void ReadRemoteInfoInBackground(std::string url, std::string noticePublicKey, TPostToOwner post,
                                std::function<void(std::optional<TSignedNotice>)> done);
