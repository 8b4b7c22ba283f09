#include "model/RemoteInfo.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "rt/RTCore.h"
#include "rt/RTEncrypt.h"
#include "rt/RTSign.h"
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
  return TRT_Encrypt::DesDecrypt(TRTCore::GetCodeByMaskChar(rest, kRemoteInfoEndMark), "");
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

std::string SignatureLine(const std::string& publicKey, const std::string& signature) {
  return kSignatureLineMark + RTHexEncode(publicKey) + " " + RTHexEncode(signature) + "\n";
}

std::optional<TSignedPage> SplitSignedPage(const std::string& body) {
  // White space a server or an editor may add after the last line is no part of it.
  const std::string::size_type last = body.find_last_not_of(" \t\r\n");
  if (last == std::string::npos) return std::nullopt;
  const std::string::size_type newline = body.rfind('\n', last);
  const std::string::size_type lineStart = newline == std::string::npos ? 0 : newline + 1;
  const std::string line = body.substr(lineStart, last + 1 - lineStart);
  const std::string mark = kSignatureLineMark;
  if (line.compare(0, mark.size(), mark) != 0) return std::nullopt;
  const std::string fields = line.substr(mark.size());
  const std::string::size_type space = fields.find(' ');
  if (space == std::string::npos) return std::nullopt;
  return TSignedPage{body.substr(0, lineStart), fields.substr(0, space), fields.substr(space + 1)};
}

bool TNoticeStamp::NewerThan(const TNoticeStamp& other) const {
  if (Time != other.Time) return Time > other.Time;  // one fixed form: text order is time order
  try {
    return TRTCore::GetVersion_Int(Version, 2) > TRTCore::GetVersion_Int(other.Version, 2);
  } catch (const std::exception&) {
    return false;  // a version of fewer than two parts is higher than none
  }
}

std::optional<TNoticeStamp> ParseNoticeStamp(std::string_view text) {
  // Without a version the text is the time alone (the line's blank after it is trimmed).
  const size_t space = std::min(text.find(' '), text.size());
  const std::string_view time = text.substr(0, space);
  const std::string_view version = text.substr(std::min(space + 1, text.size()));
  // yyyy-MM-ddThh:mm:ssZ
  constexpr std::string_view kForm = "0000-00-00T00:00:00Z";
  if (time.size() != kForm.size()) return std::nullopt;
  for (size_t i = 0; i < kForm.size(); ++i) {
    const bool digit = time[i] >= '0' && time[i] <= '9';
    if (kForm[i] == '0' ? !digit : time[i] != kForm[i]) return std::nullopt;
  }
  // The version as the announcement has it ("1.1"; empty on a page that announces none), one
  // word of printable characters.
  if (version.size() > kMaxStampVersionChars) return std::nullopt;
  for (char c : version)
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) return std::nullopt;
  return TNoticeStamp{std::string(time), std::string(version)};
}

std::string NoticeStampLine(const TNoticeStamp& stamp) {
  return kNoticeStampMark + stamp.Text() + "\n";
}

std::optional<TSignedNotice> VerifiedRemoteInfo(const std::string& body,
                                                const std::string& publicKeyHex, std::string* why) {
  auto reject = [why](const std::string& reason) -> std::optional<TSignedNotice> {
    if (why != nullptr) *why = reason;
    return std::nullopt;
  };
  const std::optional<std::string> key = RTHexDecode(publicKeyHex);
  if (!key || key->size() != TRT_Sign::kKeySize) {
    return reject("this build names no valid public key (QUOVIX_NOTICE_PUBLIC_KEY)");
  }
  const std::optional<TSignedPage> page = SplitSignedPage(body);
  if (!page) return reject("the page is not signed (no signature line at its end)");
  const std::optional<std::string> named = RTHexDecode(page->PublicKeyHex);
  if (!named || *named != *key) return reject("the page is signed for another key");
  const std::optional<std::string> signature = RTHexDecode(page->SignatureHex);
  if (!signature || !TRT_Sign::Verify(*key, page->Content, *signature)) {
    return reject("the page's signature does not verify");
  }
  // The signed bytes end in the stamp line; an old page without one can be served again
  // for ever, so it is not taken.
  const std::string content = RTTrim(page->Content);
  const size_t newline = content.rfind('\n');
  const std::string last = content.substr(newline == std::string::npos ? 0 : newline + 1);
  const std::string mark = kNoticeStampMark;
  if (last.compare(0, mark.size(), mark) != 0)
    return reject("the page names no date and version (sign it again with quovix-announce)");
  const std::optional<TNoticeStamp> stamp = ParseNoticeStamp(RTTrim(last.substr(mark.size())));
  if (!stamp) return reject("the page's date and version line is malformed");
  // Read as the page was before it was signed: white space around it is no part of it.
  std::optional<TRemoteInfo> info =
      RemoteInfoFromPage(RTTrim(content.substr(0, newline == std::string::npos ? 0 : newline)));
  if (!info) return reject("the signed page carries no announcement");
  if (info->NewSoftV != stamp->Version)
    return reject("the page's date and version line names version " + stamp->Version +
                  ", its announcement " + info->NewSoftV);
  return TSignedNotice{std::move(*info), *stamp};
}
