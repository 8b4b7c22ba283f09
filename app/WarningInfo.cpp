#include "app/WarningInfo.h"

#include <cstdint>
#include <cstdio>
#include <exception>

#include "app/Global.h"
#include "db/SQLiteDB.h"
#include "rt/BuildConfig.h"
#include "rt/RTCore.h"
#include "rt/RTDate.h"

namespace {
constexpr const char* kNeverRead = "2000-11-11";
constexpr const char* kNoRecord = "{}";
constexpr const char* kLastDBVDefault = "1.0";
}  // namespace

TWarningInfo::TWarningInfo(TSQLiteDB& db, std::string remoteInfoUrl, std::string noticePublicKey)
    : FDB(db),
      FRemoteInfoUrl(std::move(remoteInfoUrl)),
      FNoticePublicKey(std::move(noticePublicKey)) {
  if (LoadTodaysRecord()) return;
  if (std::optional<TRemoteInfo> info = ReadRemotePage(FRemoteInfoUrl, FNoticePublicKey)) {
    RemoteInfo = std::move(*info);
    SaveRemoteInfo();
  }
}

TWarningInfo::TWarningInfo(TSQLiteDB& db, std::string remoteInfoUrl, std::string noticePublicKey,
                           TDeferRead)
    : FDB(db),
      FRemoteInfoUrl(std::move(remoteInfoUrl)),
      FNoticePublicKey(std::move(noticePublicKey)) {
  FReadDue = !LoadTodaysRecord() && !FRemoteInfoUrl.empty();
}

bool TWarningInfo::LoadTodaysRecord() {
  if (FDB.GetSysConfigValueByKey(kRemoteInfoDateKey, kNeverRead) != TRTDate::GetCurDate())
    return false;
  try {
    RemoteInfo = TRemoteInfo::LoadByJson(FDB.GetSysConfigValueByKey(kRemoteInfoKey, kNoRecord));
  } catch (const TJsonError&) {
    RemoteInfo = TRemoteInfo();
  }
  return true;
}

std::optional<TRemoteInfo> TWarningInfo::ReadRemotePage(const std::string& url,
                                                        const std::string& noticePublicKey) {
  if (url.empty()) return std::nullopt;
  std::string body;
  try {
    // The signature covers the bytes as published: no decoding, no trimming.
    body = TRTCore::HttpGet(url, kHttpExactBytes);
  } catch (const std::exception&) {
    // Network failures and time-outs are silent; the next start tries again.
    return std::nullopt;
  }
  std::string why;
  std::optional<TRemoteInfo> info = VerifiedRemoteInfo(body, noticePublicKey, &why);
  if (info && IsOlderVersion(info->NewSoftV)) {
    why = "it announces version " + info->NewSoftV + ", older than this one (" +
          quovix_build::kVersion + ")";
    info.reset();
  }
  if (!info) std::fprintf(stderr, "quovix: the remote-info page is ignored: %s\n", why.c_str());
  return info;
}

void TWarningInfo::ApplyRemoteRead(std::optional<TRemoteInfo> info) {
  FReadDue = false;
  if (info) {
    RemoteInfo = std::move(*info);
    SaveRemoteInfo();
  }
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
    return announced > 0 && announced < TRTCore::GetVersion_Int(quovix_build::kVersion, 2);
  } catch (const std::exception&) {
    return false;  // fewer than two parts
  }
}

bool TWarningInfo::HasNewSoft() const {
  return IsNewerVersion(RemoteInfo.NewSoftV);
}

void TWarningInfo::Evaluate() {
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
