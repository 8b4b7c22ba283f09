// The update-notice state: the once-a-day read of the remote-info page, the stored
// announcement and the decision between quote mode and notice mode.
#pragma once
#include <optional>
#include <string>

#include "model/AppSettings.h"  // the stored names of the notice's state
#include "model/RemoteInfo.h"

class TSQLiteDB;
class TGlobal;

enum TWarningType { WarningType_None, WarningType_Error };

// The notice line shown instead of quotes when a newer version is announced.
inline constexpr const char* kNewVersionNotice = "请下载安装最新版本";

class TWarningInfo {
 public:
  // Performs the daily read. On a day whose read already succeeded, RemoteInfo comes from the
  // stored record and nothing is fetched. Otherwise the page at remoteInfoUrl is fetched
  // (an empty address fetches nothing); an announcement found there, on a page signed with
  // noticePublicKey (hex), becomes RemoteInfo and is stored with today's date. A failed read
  // of any kind (network, unsigned or badly signed page, missing marker, payload that is not
  // a JSON announcement, a version older than this program's) leaves RemoteInfo empty and
  // stores nothing; a stored record that is not valid JSON is likewise taken as empty.
  // Database errors propagate.
  TWarningInfo(TSQLiteDB& db, std::string remoteInfoUrl, std::string noticePublicKey);
  // The same without the network: a read that is due is left to the caller (ReadDue), who
  // runs ReadRemotePage where waiting harms no one and hands the outcome to ApplyRemoteRead.
  struct TDeferRead {};
  TWarningInfo(TSQLiteDB& db, std::string remoteInfoUrl, std::string noticePublicKey, TDeferRead);
  TWarningInfo(const TWarningInfo&) = delete;
  TWarningInfo& operator=(const TWarningInfo&) = delete;

  TWarningType WarningType = WarningType_None;
  std::string WarningText;  // kNewVersionNotice in notice mode
  TRemoteInfo RemoteInfo;   // the announcement; all fields empty after a failed read

  // True when RemoteInfo.NewSoftV is newer than this program's version. An empty version,
  // or one with fewer than two point-separated parts, is not newer.
  bool HasNewSoft() const;
  // Stores today's date under RemoteInfoDate and RemoteInfo's JSON under RemoteInfo.
  void SaveRemoteInfo();

  // Steps 2-4 of the evaluation: notice mode when a newer version is announced or when the
  // stored LastDBV names a version newer than this program's; quote mode otherwise.
  void Evaluate();

  // Whether today's read is still to be made (only after the deferring constructor).
  bool ReadDue() const { return FReadDue; }
  const std::string& RemoteInfoUrl() const { return FRemoteInfoUrl; }
  const std::string& NoticePublicKey() const { return FNoticePublicKey; }
  // Reads the remote-info page: its announcement and stamp, or nothing when the read fails
  // or the address is empty. A read that fails, and a page that is fetched but not taken (see
  // VerifiedRemoteInfo, and an announced version older than this program's), is said in one
  // line on standard error; nothing of it is returned. Touches no state, so it may run on
  // any thread.
  static std::optional<TSignedNotice> ReadRemotePage(const std::string& url,
                                                     const std::string& noticePublicKey);
  // Takes the outcome of a deferred read as the constructor would have, then decides the mode
  // again (Evaluate). A page signed after the newest one taken so far (its stamp, stored
  // under RemoteInfoStamp) becomes RemoteInfo and is stored with its stamp. One that is not
  // newer (an old page served again) is ignored: RemoteInfo is the newest one taken, and
  // unless it is that same page again, one line on standard error says so and nothing is
  // stored. Database errors propagate.
  void ApplyRemoteRead(std::optional<TSignedNotice> read);

  // Whether sVersion ("major.minor") is newer than this program's own version; a version
  // that cannot be read is not newer.
  static bool IsNewerVersion(const std::string& sVersion);
  // Whether sVersion ("major.minor") is older than this program's own version; a version
  // that cannot be read (not two numbers) is not older.
  static bool IsOlderVersion(const std::string& sVersion);

 private:
  // Takes today's stored record; false when today's read has not been made yet.
  bool LoadTodaysRecord();
  // The stored record of the newest page taken (empty when it does not read).
  TRemoteInfo StoredRecord() const;
  // Takes or ignores what a read brought (ApplyRemoteRead without the evaluation).
  void TakeRead(std::optional<TSignedNotice> read);

  TSQLiteDB& FDB;
  std::string FRemoteInfoUrl;
  std::string FNoticePublicKey;
  bool FReadDue = false;
};

// The update evaluation the quote window runs once, at its first show, before the first
// quote refresh. The first call creates the context's update state (which performs the
// daily read); every call then resets WarningType to WarningType_None and decides the mode
// again (TWarningInfo::Evaluate).
//
// The window reads from the returned state:
//   WarningType != WarningType_None  -> notice mode: show WarningText instead of quotes and
//                                       stop the timed refreshes;
//   RemoteInfo.NewSoftUrl            -> the address a click on the notice opens (may be empty).
// Database errors propagate to the caller.
TWarningInfo& EvaluateWarningInfo(TGlobal& global);
