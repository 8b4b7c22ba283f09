#include "tools/AnnouncePage.h"

#include "rt/RTEncrypt.h"
#include "rt/RTSign.h"

std::string RemoteInfoPageWithPayload(const std::string& payload) {
  return std::string(kRemoteInfoStartMark) + payload + kRemoteInfoEndMark;
}

std::string MakeRemoteInfoPage(const TRemoteInfo& info) {
  return RemoteInfoPageWithPayload(TRT_Encrypt::DesEncrypt(info.toJson(), ""));
}

std::string SignRemoteInfoPage(const std::string& page, const std::string& privateKey,
                               const TNoticeStamp& stamp) {
  const std::string publicKey = TRT_Sign::PublicKey(privateKey);
  if (publicKey.empty()) return "";
  std::string signedBytes = page;
  if (signedBytes.empty() || signedBytes.back() != '\n') signedBytes += '\n';
  signedBytes += NoticeStampLine(stamp);
  return signedBytes + SignatureLine(publicKey, TRT_Sign::Sign(privateKey, signedBytes));
}
