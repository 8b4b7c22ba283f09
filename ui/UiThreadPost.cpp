#include "ui/UiThreadPost.h"

#include <QMetaObject>

void TUiThreadPost::Post(std::function<void()> task) {
  std::lock_guard<std::mutex> lock(FLock);
  if (FReceiver == nullptr) return;
  // Queued while the receiver is known to exist (Close takes the same lock before it goes).
  QMetaObject::invokeMethod(FReceiver, std::move(task), Qt::QueuedConnection);
}

void TUiThreadPost::Close() {
  std::lock_guard<std::mutex> lock(FLock);
  FReceiver = nullptr;
}

std::function<void(std::function<void()>)> TUiThreadPost::Poster(
    std::shared_ptr<TUiThreadPost> post) {
  return [post = std::move(post)](std::function<void()> task) { post->Post(std::move(task)); };
}
