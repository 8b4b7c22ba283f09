#include "model/BackgroundRead.h"

#include <thread>

#include "model/WarningInfo.h"

void ReadRemoteInfoInBackground(std::string url, std::string noticePublicKey, TPostToOwner post,
                                std::function<void(std::optional<TSignedNotice>)> done) {
  std::thread([url = std::move(url), key = std::move(noticePublicKey), post = std::move(post),
               done = std::move(done)]() mutable {
    std::optional<TSignedNotice> info = TWarningInfo::ReadRemotePage(url, key);
    post([done = std::move(done), info = std::move(info)]() mutable { done(std::move(info)); });
  }).detach();
}
