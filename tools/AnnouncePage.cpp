#include "tools/AnnouncePage.h"

#include "rt/RTEncrypt.h"

std::string RemoteInfoPageWithPayload(const std::string& payload) {
  return std::string(kRemoteInfoStartMark) + payload + kRemoteInfoEndMark;
}

std::string MakeRemoteInfoPage(const TRemoteInfo& info) {
  return RemoteInfoPageWithPayload(TRT_Encrypt::AESEncrypt(info.toJson(), ""));
}
