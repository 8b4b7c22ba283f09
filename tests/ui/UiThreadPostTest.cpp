// A worker's answers through the post of a Qt object (ui/UiThreadPost.h), as the window, the
// chart and the settings page use them: they arrive on the object's thread through its event
// loop, and none arrives once the object is gone, whether it went while the job ran or while
// the answer waited in the event queue.
#include <QThread>
#include <QtTest>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "rt/BackgroundWorker.h"
#include "ui/UiThreadPost.h"

namespace {

// Where the answers go: what outlives the owner, to tell whether one arrived after its end.
struct TTally {
  int Answers = 0;
  QThread* AnsweredOn = nullptr;
};

// An owner as the window is one: its post, closed first, then its worker.
class TOwner : public QObject {
 public:
  explicit TOwner(std::shared_ptr<TTally> tally)
      : FTally(std::move(tally)),
        FPost(std::make_shared<TUiThreadPost>(this)),
        FWorker(TUiThreadPost::Poster(FPost), "the test job") {}
  ~TOwner() override { FPost->Close(); }

  // The job sets started, waits until go is set, then sets ended.
  void Ask(std::shared_ptr<std::atomic<bool>> go, std::shared_ptr<std::atomic<bool>> ended,
           std::shared_ptr<std::atomic<bool>> started = std::make_shared<std::atomic<bool>>()) {
    FWorker.Run(
        [go, ended, started] {
          *started = true;
          while (!*go) std::this_thread::sleep_for(std::chrono::milliseconds(1));
          *ended = true;
          return 1;
        },
        [this](int) {
          ++FTally->Answers;
          FTally->AnsweredOn = QThread::currentThread();
        });
  }

 private:
  std::shared_ptr<TTally> FTally;
  std::shared_ptr<TUiThreadPost> FPost;
  TBackgroundWorker FWorker;  // last: goes first, waiting for its job
};

}  // namespace

class TUiThreadPostTest : public QObject {
  Q_OBJECT

 private slots:
  void answersArriveOnTheObjectsThread() {
    auto tally = std::make_shared<TTally>();
    TOwner owner(tally);
    auto go = std::make_shared<std::atomic<bool>>(true);
    auto ended = std::make_shared<std::atomic<bool>>(false);
    owner.Ask(go, ended);
    QTRY_COMPARE_WITH_TIMEOUT(tally->Answers, 1, 5000);
    QCOMPARE(tally->AnsweredOn, QThread::currentThread());
    owner.Ask(go, ended);
    QTRY_COMPARE_WITH_TIMEOUT(tally->Answers, 2, 5000);
  }

  // The owner goes while the job runs (its end waits for the job), or after the answer was
  // posted but before the event loop ran it: no answer arrives.
  void noAnswerArrivesAfterTheObjectIsGone() {
    for (const bool answerQueued : {false, true}) {
      auto tally = std::make_shared<TTally>();
      auto owner = std::make_unique<TOwner>(tally);
      auto go = std::make_shared<std::atomic<bool>>(answerQueued);
      auto ended = std::make_shared<std::atomic<bool>>(false);
      auto started = std::make_shared<std::atomic<bool>>(false);
      owner->Ask(go, ended, started);
      // Taken by the worker (a job still waiting would be dropped with the owner).
      while (!*started) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      std::thread opener;
      if (answerQueued) {
        // The answer is posted soon after the job ends; the event loop does not run meanwhile.
        while (!*ended) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      } else {
        opener = std::thread([go] {
          std::this_thread::sleep_for(std::chrono::milliseconds(50));
          *go = true;
        });
      }
      owner.reset();
      const bool endedBefore = *ended;
      if (opener.joinable()) opener.join();
      QVERIFY(endedBefore);  // the owner's end waited for the job
      QTest::qWait(100);
      QCOMPARE(tally->Answers, 0);
    }
  }
};

QTEST_MAIN(TUiThreadPostTest)
#include "UiThreadPostTest.moc"
