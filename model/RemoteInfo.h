// The update announcement published on the remote-info page, and the form of that page.
//
// The page body (trimmed) holds kRemoteInfoStartMark, the payload and kRemoteInfoEndMark.
// The payload is the announcement's JSON enciphered by TRT_Encrypt under the default key
// ("~12~" and hex digits); a plain JSON payload passes the decipher step unchanged. Only the
// first opening marker counts, and the first closing marker after it; without a closing
// marker the payload runs to the end of the body.
//
// The program takes only a signed page: the page's exact bytes, then one line
//   quovix-signature ed25519 <public key: 64 hex digits> <signature: 128 hex digits>
// whose signature (Ed25519, over every byte before that line, the newline that ends the
// page's last line included) verifies under the build's public key. Only white space may
// follow the signature line; the announcement is read from the signed bytes alone. The last
// line of the signed bytes names when the page was signed and the version it announces,
//   quovix-notice <UTC time: yyyy-MM-ddThh:mm:ssZ> <announced version: 1.1>
// so that a program can tell a page older than one it took before from a newer one. (It
// lies outside the markers: programs that predate it read such a page as before.)
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "rt/JsonUnit.h"

inline constexpr const char* kRemoteInfoStartMark = "###px4417.info###";
inline constexpr const char* kRemoteInfoEndMark = "@@@px4417.info@@@";
inline constexpr const char* kSignatureLineMark = "quovix-signature ed25519 ";
inline constexpr const char* kNoticeStampMark = "quovix-notice ";

class TRemoteInfo {
 public:
  std::string NewSoftV;    // newest released version, two numbers joined by a point ("1.1")
  std::string NewSoftUrl;  // address of the download page
  std::string QQNum;       // the maker's QQ number
  std::string QQGroupNum;  // the maker's QQ group number
  std::string Email;       // the maker's e-mail address

  // Compact JSON with the five keys in declared order.
  std::string toJson() const;
  // Missing keys stay empty; raises TJsonError for text that is not valid JSON or a member
  // that is not a string.
  static TRemoteInfo LoadByJson(const std::string& sJson);

  // Validates the record for publishing; raises std::runtime_error with the first failed
  // rule: "Error Message NewSoftV 1" (empty), "... NewSoftV 2" (not two point-separated
  // parts), "... NewSoftV 3" (first part not above 0 or second part not a number >= 0),
  // "Error Message NewSoftUrl " (not starting with "http"), "Error Message QQNum " and
  // "Error Message QQGroupNum " (below 12345678 or not a number).
  void Check() const;

  static constexpr auto JsonFields() {
    return std::make_tuple(
        JsonField("NewSoftV", &TRemoteInfo::NewSoftV),
        JsonField("NewSoftUrl", &TRemoteInfo::NewSoftUrl), JsonField("QQNum", &TRemoteInfo::QQNum),
        JsonField("QQGroupNum", &TRemoteInfo::QQGroupNum), JsonField("Email", &TRemoteInfo::Email));
  }
};

// The deciphered payload of a remote-info page body: the text between the markers,
// deciphered with the default key. Empty when the opening marker is missing.
std::string RemoteInfoPayload(const std::string& pageBody);

// The announcement a page body carries: the payload when it is a JSON text in braces that
// reads as an announcement; nothing otherwise.
std::optional<TRemoteInfo> RemoteInfoFromPage(const std::string& pageBody);

// A signed page taken apart: the signed bytes and the hex fields of its signature line.
struct TSignedPage {
  std::string Content;       // every byte before the signature line
  std::string PublicKeyHex;  // the key the line names
  std::string SignatureHex;
};
// The signature line that ends a page signed with publicKey under signature (raw bytes).
std::string SignatureLine(const std::string& publicKey, const std::string& signature);
// Splits body at its last line; nothing when that line is not a signature line.
std::optional<TSignedPage> SplitSignedPage(const std::string& body);

// When a signed page was signed and the version it announces: its quovix-notice line.
struct TNoticeStamp {
  std::string Time;     // UTC, "2027-01-04T06:45:56Z"
  std::string Version;  // "1.1"
  // The stored form, as in the line: "2027-01-04T06:45:56Z 1.1".
  std::string Text() const { return Time + " " + Version; }
  // Signed later, or at the same time announcing a higher version.
  bool NewerThan(const TNoticeStamp& other) const;
  bool operator==(const TNoticeStamp&) const = default;
};
// The longest version a stamp names.
inline constexpr size_t kMaxStampVersionChars = 32;
// Reads the stored form; nothing unless the time has its exact form of 20 characters and the
// version (empty for a page that announces none) is at most kMaxStampVersionChars printable
// characters without blanks.
std::optional<TNoticeStamp> ParseNoticeStamp(std::string_view text);
// The line that names stamp, with its newline.
std::string NoticeStampLine(const TNoticeStamp& stamp);

// A page the program may take: its announcement and its stamp.
struct TSignedNotice {
  TRemoteInfo Info;
  TNoticeStamp Stamp;
};

// The announcement of a page signed with the key publicKeyHex (hex), or nothing with *why
// set to the reason: no public key, no signature line, a signature of another key, a
// signature that does not verify, signed bytes that do not end in a quovix-notice line or
// carry no announcement, or a stamp naming another version than the announcement.
std::optional<TSignedNotice> VerifiedRemoteInfo(const std::string& body,
                                                const std::string& publicKeyHex, std::string* why);
