// Making the remote-info page that announces a new version: the two markers around the
// announcement's JSON, enciphered under the cipher's default key. The program reads such a
// page with RemoteInfoFromPage (app/RemoteInfo.h).
#pragma once
#include <string>

#include "app/RemoteInfo.h"

// The page body for an already enciphered (or plain JSON) payload.
std::string RemoteInfoPageWithPayload(const std::string& payload);

// The page body announcing info: markers around AESEncrypt(info.toJson()).
std::string MakeRemoteInfoPage(const TRemoteInfo& info);
