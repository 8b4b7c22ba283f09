#include "db/DBKey.h"

#include <nettle/sha2.h>

std::string RawKeyHex(const std::string& password) {
  sha256_ctx ctx;
  sha256_init(&ctx);
  sha256_update(&ctx, password.size(), reinterpret_cast<const uint8_t*>(password.data()));
  uint8_t digest[SHA256_DIGEST_SIZE];
  sha256_digest(&ctx, sizeof digest, digest);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(2 * sizeof digest);
  for (uint8_t b : digest) {
    hex += kHex[b >> 4];
    hex += kHex[b & 15];
  }
  return hex;
}

std::string RawKeyText(const std::string& password) {
  return "x'" + RawKeyHex(password) + "'";
}
