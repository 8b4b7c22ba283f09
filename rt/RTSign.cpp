#include "rt/RTSign.h"

#include <nettle/eddsa.h>

#include <cstdint>

namespace {
const uint8_t* Bytes(std::string_view s) {
  return reinterpret_cast<const uint8_t*>(s.data());
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

std::string RTHexEncode(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (unsigned char c : bytes) {
    hex += kDigits[c >> 4];
    hex += kDigits[c & 0x0F];
  }
  return hex;
}

std::optional<std::string> RTHexDecode(std::string_view hex) {
  if (hex.size() % 2 != 0) return std::nullopt;
  std::string bytes;
  bytes.reserve(hex.size() / 2);
  for (size_t i = 0; i < hex.size(); i += 2) {
    const int hi = HexDigit(hex[i]);
    const int lo = HexDigit(hex[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    bytes += static_cast<char>(hi * 16 + lo);
  }
  return bytes;
}

std::string TRT_Sign::PublicKey(const std::string& privateKey) {
  if (privateKey.size() != kKeySize) return "";
  uint8_t pub[ED25519_KEY_SIZE];
  ed25519_sha512_public_key(pub, Bytes(privateKey));
  return std::string(reinterpret_cast<const char*>(pub), sizeof pub);
}

std::string TRT_Sign::Sign(const std::string& privateKey, std::string_view message) {
  const std::string pub = PublicKey(privateKey);
  if (pub.empty()) return "";
  uint8_t signature[ED25519_SIGNATURE_SIZE];
  ed25519_sha512_sign(Bytes(pub), Bytes(privateKey), message.size(), Bytes(message), signature);
  return std::string(reinterpret_cast<const char*>(signature), sizeof signature);
}

bool TRT_Sign::Verify(const std::string& publicKey, std::string_view message,
                      const std::string& signature) {
  if (publicKey.size() != kKeySize || signature.size() != kSignatureSize) return false;
  return ed25519_sha512_verify(Bytes(publicKey), message.size(), Bytes(message),
                               Bytes(signature)) == 1;
}
