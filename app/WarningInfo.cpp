#include "app/WarningInfo.h"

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

TWarningInfo::TWarningInfo(TSQLiteDB& db, std::string remoteInfoUrl)
    : FDB(db), FRemoteInfoUrl(std::move(remoteInfoUrl)) {
  if (LoadTodaysRecord()) return;
  if (std::optional<TRemoteInfo> info = ReadRemotePage(FRemoteInfoUrl)) {
    RemoteInfo = std::move(*info);
    SaveRemoteInfo();
  }
}

TWarningInfo::TWarningInfo(TSQLiteDB& db, std::string remoteInfoUrl, TDeferRead)
    : FDB(db), FRemoteInfoUrl(std::move(remoteInfoUrl)) {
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

std::optional<TRemoteInfo> TWarningInfo::ReadRemotePage(const std::string& url) {
  if (url.empty()) return std::nullopt;
  std::string body;
  try {
    body = TRTCore::HttpGet(url);
  } catch (const std::exception&) {
    // Network failures and time-outs are silent; the next start tries again.
    return std::nullopt;
  }
  return RemoteInfoFromPage(body);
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
