// Shared set-up of the application tests: a private data folder, a manual clock and a fresh
// context per test, installed as the process-wide one.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <list>
#include <memory>
#include <string>

#include "model/Global.h"
#include "rt/Clock.h"
#include "rt/RTSign.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestClock.h"

// The private key the tests sign remote-info pages with.
inline std::string TestNoticeKey() {
  std::string key;
  for (char c = 1; c <= 32; ++c) key += c;
  return key;
}

class AppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FDataDir = FTemp.Path();
    FClock = std::make_shared<TManualClock>();
    SetDay(2024, 3, 18);
    TRTClock::SetInstance(FClock);
  }

  void TearDown() override {
    SetGlobal(nullptr);
    TRTClock::SetInstance(nullptr);
  }

  void SetDay(int year, int month, int day) {
    FClock->Now = TLocalTime{year, month, day, 10, 0, 0, 0, 1};
  }

  // Installs a new context on the test's data folder (the previous one is closed first, so
  // the new one reads the file afresh) and returns it.
  TGlobal& NewGlobal(const std::string& remoteInfoUrl = "") {
    SetGlobal(nullptr);
    TGlobalOptions o;
    o.DataDir = FDataDir;
    o.DbPassword = "Test4Pass9";
    o.RemoteInfoUrl = remoteInfoUrl;
    o.NoticePublicKey = FNoticePublicKey;
    SetGlobal(std::make_unique<TGlobal>(o));
    return GetGlobal();
  }

  // A further data folder, removed with the fixture.
  std::string OtherDataDir() { return FOtherTemp.emplace_back("quovix-app").Path(); }

  TTempDir FTemp{"quovix-app"};
  std::list<TTempDir> FOtherTemp;
  std::string FDataDir;
  // The key the context takes remote-info pages signed with.
  std::string FNoticePublicKey = RTHexEncode(TRT_Sign::PublicKey(TestNoticeKey()));
  std::shared_ptr<TManualClock> FClock;
};
