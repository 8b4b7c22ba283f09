#include "app/RemoteInfo.h"

#include <charconv>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "rt/RTCore.h"
#include "rt/RTEncrypt.h"
#include "rt/RTText.h"

namespace {
std::vector<std::string> SplitAtPoints(const std::string& s) {
  std::vector<std::string> parts;
  std::string::size_type start = 0;
  for (;;) {
    auto pos = s.find('.', start);
    parts.push_back(s.substr(start, pos - start));
    if (pos == std::string::npos) break;
    start = pos + 1;
  }
  return parts;
}

constexpr int64_t kLowestQQ = 12345678;
}  // namespace

std::string TRemoteInfo::toJson() const {
  return TJsonUnit::ObjectToJson(*this);
}

TRemoteInfo TRemoteInfo::LoadByJson(const std::string& sJson) {
  return TJsonUnit::JsonToObject<TRemoteInfo>(sJson);
}

void TRemoteInfo::Check() const {
  if (NewSoftV.empty()) throw std::runtime_error("Error Message NewSoftV 1");
  const std::vector<std::string> parts = SplitAtPoints(NewSoftV);
  if (parts.size() != 2) throw std::runtime_error("Error Message NewSoftV 2");
  if (ParseInt64Or(parts[0], 0) <= 0 || ParseInt64Or(parts[1], -1) < 0) {
    throw std::runtime_error("Error Message NewSoftV 3");
  }
  if (NewSoftUrl.rfind("http", 0) != 0) throw std::runtime_error("Error Message NewSoftUrl ");
  if (ParseInt64Or(QQNum, 0) < kLowestQQ) throw std::runtime_error("Error Message QQNum ");
  if (ParseInt64Or(QQGroupNum, 0) < kLowestQQ) {
    throw std::runtime_error("Error Message QQGroupNum ");
  }
}

std::string RemoteInfoPayload(const std::string& pageBody) {
  const std::string rest = TRTCore::GetvalueByMaskChar(pageBody, kRemoteInfoStartMark);
  if (rest.empty()) return "";
  return TRT_Encrypt::AESDecrypt(TRTCore::GetCodeByMaskChar(rest, kRemoteInfoEndMark), "");
}

std::optional<TRemoteInfo> RemoteInfoFromPage(const std::string& pageBody) {
  const std::string payload = RemoteInfoPayload(pageBody);
  if (payload.size() < 2 || payload.front() != '{' || payload.back() != '}') return std::nullopt;
  try {
    return TRemoteInfo::LoadByJson(payload);
  } catch (const TJsonError&) {
    // Braces around text that is not an announcement: as good as no announcement.
    return std::nullopt;
  }
}
