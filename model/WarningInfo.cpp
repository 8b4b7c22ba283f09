/*
 * Decides whether the program shows quotes or a new-version notice, from a signed remote page and
 * a version kept in the database. The stored date says whether today's read is made; if not,
 * ReadRemotePage brings a checked page and TakeRead compares its stamp with the stored one before
 * RemoteInfo and the store change. The constructors stop there: WarningType stays at none until
 * Evaluate runs, which ApplyRemoteRead does itself after a deferred read.
 */
#include "model/WarningInfo.h"

#include <cstdint>
#include <cstdio>
#include <exception>

#include "db/SQLiteDB.h"
#include "model/Global.h"
#include "rt/BuildConfig.h"
#include "rt/RTCore.h"
#include "rt/RTDate.h"

namespace {
// Stands in for a missing date. LoadTodaysRecord only tests for equality with today, so a past day
// means the read is still due.
constexpr const char* kNeverRead = "2000-11-11";
constexpr const char* kNoRecord = "{}";
constexpr const char* kLastDBVDefault = "1.0";
}  // namespace

TWarningInfo::TWarningInfo(TSQLiteDB& db, std::string remoteInfoUrl, std::string noticePublicKey)
    : FDB(db),
      FRemoteInfoUrl(std::move(remoteInfoUrl)),
      FNoticePublicKey(std::move(noticePublicKey)) {
  if (LoadTodaysRecord()) return;
  TakeRead(ReadRemotePage(FRemoteInfoUrl, FNoticePublicKey));
}

TWarningInfo::TWarningInfo(TSQLiteDB& db, std::string remoteInfoUrl, std::string noticePublicKey,
                           TDeferRead)
    : FDB(db),
      FRemoteInfoUrl(std::move(remoteInfoUrl)),
      FNoticePublicKey(std::move(noticePublicKey)) {
  // With no address the read is never due, so the caller has nothing to start.
  FReadDue = !LoadTodaysRecord() && !FRemoteInfoUrl.empty();
}

bool TWarningInfo::LoadTodaysRecord() {
  // Equality, not order: a stored date that lies ahead, after the clock was set back, also counts
  // as not read today.
  if (FDB.GetSysConfigValueByKey(kRemoteInfoDateKey, kNeverRead) != TRTDate::GetCurDate())
    return false;
  RemoteInfo = StoredRecord();
  return true;
}

std::optional<TSignedNotice> TWarningInfo::ReadRemotePage(const std::string& url,
                                                          const std::string& noticePublicKey) {
  if (url.empty()) return std::nullopt;
  std::string body;
  try {
    // The signature covers the bytes as published: no decoding, no trimming.
    body = TRTCore::HttpGet(url, kHttpExactBytes);
  } catch (const std::exception& e) {
    // A network failure, a time-out or a page beyond the size cap; the next start tries again.
    std::fprintf(stderr, "quovix: the remote-info page could not be read: %s\n", e.what());
    return std::nullopt;
  }
  std::string why;
  std::optional<TSignedNotice> read = VerifiedRemoteInfo(body, noticePublicKey, &why);
  // The version is compared only once the page is verified. One equal to this program's, or one
  // that cannot be read, is not older and passes.
  if (read && IsOlderVersion(read->Info.NewSoftV)) {
    why = "it announces version " + read->Info.NewSoftV + ", older than this one (" +
          quovix_build::kVersion + ")";
    read.reset();
  }
  if (!read) std::fprintf(stderr, "quovix: the remote-info page is ignored: %s\n", why.c_str());
  return read;
}

TRemoteInfo TWarningInfo::StoredRecord() const {
  try {
    return TRemoteInfo::LoadByJson(FDB.GetSysConfigValueByKey(kRemoteInfoKey, kNoRecord));
  } catch (const TJsonError&) {
    return TRemoteInfo();
  }
}

void TWarningInfo::TakeRead(std::optional<TSignedNotice> read) {
  // After a failed read no date is stored and RemoteInfo stays empty, so Evaluate has only the
  // stored LastDBV to go by.
  if (!read) return;
  const std::optional<TNoticeStamp> newest =
      ParseNoticeStamp(FDB.GetSysConfigValueByKey(kRemoteInfoStampKey, ""));
  // When no stamp can be parsed from the store there is nothing to compare with, and the page is
  // taken.
  if (!newest || read->Stamp.NewerThan(*newest)) {
    RemoteInfo = std::move(read->Info);
    SaveRemoteInfo();
    // The stamp is written last: if an earlier write fails, the old stamp remains and the same
    // page still passes as newer at a later read.
    FDB.UpdateSysValue(kRemoteInfoStampKey, read->Stamp.Text());
    return;
  }
  // Not newer than the newest page taken: that one stays in force.
  RemoteInfo = StoredRecord();
  // Both stamp and content must match. Another content under the same stamp is refused below, and
  // as no date is stored then, the next start reads again.
  if (read->Stamp == *newest && read->Info.toJson() == RemoteInfo.toJson()) {
    // The same page served again, as every day until the next release: today's read is made.
    FDB.UpdateSysValue(kRemoteInfoDateKey, TRTDate::GetCurDate());
    return;
  }
  std::fprintf(stderr,
               "quovix: the remote-info page is ignored: it was signed %s for version %s, "
               "not after the page taken before (%s)\n",
               read->Stamp.Time.c_str(), read->Stamp.Version.c_str(), newest->Text().c_str());
}

void TWarningInfo::ApplyRemoteRead(std::optional<TSignedNotice> read) {
  // Cleared whatever the outcome, so this object asks for one read at most.
  FReadDue = false;
  TakeRead(std::move(read));
  Evaluate();
}

void TWarningInfo::SaveRemoteInfo() {
  FDB.UpdateSysValue(kRemoteInfoDateKey, TRTDate::GetCurDate());
  FDB.UpdateSysValue(kRemoteInfoKey, RemoteInfo.toJson());
}

bool TWarningInfo::IsNewerVersion(const std::string& sVersion) {
  if (sVersion.empty()) return false;
  try {
    return TRTCore::GetVersion_Int(sVersion, 2) >
           TRTCore::GetVersion_Int(quovix_build::kVersion, 2);
  } catch (const std::exception&) {
    return false;  // fewer than two parts
  }
}

bool TWarningInfo::IsOlderVersion(const std::string& sVersion) {
  if (sVersion.empty()) return false;
  try {
    // GetVersion_Int gives 0 for parts that are not numbers.
    const int64_t announced = TRTCore::GetVersion_Int(sVersion, 2);
    // Without the test for 0, a version with unreadable parts would rank below this program's and
    // ReadRemotePage would drop its page.
    return announced > 0 && announced < TRTCore::GetVersion_Int(quovix_build::kVersion, 2);
  } catch (const std::exception&) {
    return false;  // fewer than two parts
  }
}

bool TWarningInfo::HasNewSoft() const {
  return IsNewerVersion(RemoteInfo.NewSoftV);
}

void TWarningInfo::Evaluate() {
  // Only the type is reset; WarningText keeps its last value, so readers must look at WarningType
  // first.
  WarningType = WarningType_None;
  if (HasNewSoft() || IsNewerVersion(FDB.GetSysConfigValueByKey(kLastDBVKey, kLastDBVDefault))) {
    WarningType = WarningType_Error;
    WarningText = kNewVersionNotice;
  }
}

TWarningInfo& EvaluateWarningInfo(TGlobal& global) {
  TWarningInfo& info = global.WarningInfo();
  info.Evaluate();
  return info;
}
