// Making the remote-info page that announces a new version: the two markers around the
// announcement's JSON, enciphered under the cipher's default key, and signing it. The program
// reads a signed page with VerifiedRemoteInfo (model/RemoteInfo.h).
#pragma once
#include <string>

#include "model/RemoteInfo.h"

// The page body for an already enciphered (or plain JSON) payload.
std::string RemoteInfoPageWithPayload(const std::string& payload);

// The page body announcing info: markers around DesEncrypt(info.toJson()).
std::string MakeRemoteInfoPage(const TRemoteInfo& info);

// The signed form of page under privateKey (32 raw bytes): page, a newline when it does not
// end in one, the line naming stamp (NoticeStampLine), then SignatureLine over exactly those
// bytes. Empty for a key of another size.
std::string SignRemoteInfoPage(const std::string& page, const std::string& privateKey,
                               const TNoticeStamp& stamp);
