#include "rt/RTEncrypt.h"

#include <nettle/des.h>
#include <nettle/md5.h>

#include <cstdint>
#include <mutex>
#include <stdexcept>

#include "rt/RTEncoding.h"
#include "rt/Settings.h"

namespace {

// The code page of the cipher's bytes (the Chinese ANSI code page).
constexpr const char* kAnsi = "GBK";
constexpr const char* kMarker = "~12~";

std::mutex g_md5Mutex;

// Folds the key text into 8 DES key bytes: byte i is added to K[(i + 1) mod 8].
void KeyBytes(const std::string& sKey, uint8_t K[8]) {
  const std::string& text = sKey.empty() ? TQuovixSettings::Current().CipherKey : sKey;
  std::string bytes = RTEncodeLenient(text, kAnsi);
  for (int i = 0; i < 8; ++i) K[i] = 0;
  for (size_t i = 0; i < bytes.size(); ++i)
    K[(i + 1) % 8] = static_cast<uint8_t>(K[(i + 1) % 8] + static_cast<uint8_t>(bytes[i]));
}

// The key schedule of the standard, also for weak and semi-weak keys (Nettle computes it
// in every case and only reports weakness in its result, which is of no concern here).
void SetKey(des_ctx& ctx, const std::string& sKey) {
  uint8_t K[8];
  KeyBytes(sKey, K);
  (void)des_set_key(&ctx, K);
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool StartsWithMarker(const std::string& s) {
  return s.compare(0, 4, kMarker) == 0;
}

}  // namespace

std::string TRT_Encrypt::DesEncrypt(const std::string& SrcConText, const std::string& sKey) {
  if (SrcConText.empty()) return SrcConText;
  if (StartsWithMarker(SrcConText)) return SrcConText;  // never enciphered twice
  std::string bytes = RTEncodeLenient(SrcConText, kAnsi);
  if (bytes.size() % DES_BLOCK_SIZE != 0)
    bytes.append(DES_BLOCK_SIZE - bytes.size() % DES_BLOCK_SIZE, '\0');
  des_ctx ctx;
  SetKey(ctx, sKey);
  std::string cipher(bytes.size(), '\0');
  des_encrypt(&ctx, bytes.size(), reinterpret_cast<uint8_t*>(cipher.data()),
              reinterpret_cast<const uint8_t*>(bytes.data()));
  static const char* digits = "0123456789ABCDEF";
  std::string out = kMarker;
  for (unsigned char b : cipher) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

std::string TRT_Encrypt::DesDecrypt(const std::string& SrcConText, const std::string& sKey) {
  if (SrcConText.size() <= 4 || !StartsWithMarker(SrcConText)) return SrcConText;
  try {
    std::string bytes;
    for (size_t i = 4; i < SrcConText.size(); i += 2) {
      int hi = HexValue(SrcConText[i]);
      if (hi < 0) return "";
      if (i + 1 == SrcConText.size()) {  // a last single digit is a byte by itself
        bytes += static_cast<char>(hi);
        break;
      }
      int lo = HexValue(SrcConText[i + 1]);
      if (lo < 0) return "";
      bytes += static_cast<char>(hi * 16 + lo);
    }
    if (bytes.size() % DES_BLOCK_SIZE != 0)
      bytes.append(DES_BLOCK_SIZE - bytes.size() % DES_BLOCK_SIZE, '\0');
    des_ctx ctx;
    SetKey(ctx, sKey);
    std::string plain(bytes.size(), '\0');
    des_decrypt(&ctx, bytes.size(), reinterpret_cast<uint8_t*>(plain.data()),
                reinterpret_cast<const uint8_t*>(bytes.data()));
    size_t zero = plain.find('\0');
    if (zero != std::string::npos) plain.resize(zero);
    return RTDecodeLenient(plain, kAnsi);
  } catch (const std::exception&) {
    return SrcConText;
  }
}

std::string TRT_Encrypt::GetMD5(const std::string& strIn) {
  std::lock_guard<std::mutex> g(g_md5Mutex);
  md5_ctx ctx;
  md5_init(&ctx);
  md5_update(&ctx, strIn.size(), reinterpret_cast<const uint8_t*>(strIn.data()));
  uint8_t digest[MD5_DIGEST_SIZE];
  md5_digest(&ctx, MD5_DIGEST_SIZE, digest);
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (uint8_t b : digest) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}
