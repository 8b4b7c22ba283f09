// Ed25519 signatures (Nettle's ed25519_sha512_*) and the hex text their keys and signatures
// travel in. Keys and signatures are raw bytes here; callers convert with RTHexEncode and
// RTHexDecode.
#pragma once
#include <optional>
#include <string>
#include <string_view>

// Lower-case hex digits of the bytes.
std::string RTHexEncode(std::string_view bytes);
// The bytes the hex digits stand for (either case); nothing for an odd count or a character
// that is not a hex digit.
std::optional<std::string> RTHexDecode(std::string_view hex);

class TRT_Sign {
 public:
  static constexpr size_t kKeySize = 32;  // a private key and a public key
  static constexpr size_t kSignatureSize = 64;

  // The public key of a private key; empty when the private key is not kKeySize bytes.
  static std::string PublicKey(const std::string& privateKey);
  // The signature of message; empty when the private key is not kKeySize bytes.
  static std::string Sign(const std::string& privateKey, std::string_view message);
  // Whether signature is a valid signature of message under publicKey; false for a key or
  // signature of the wrong size.
  static bool Verify(const std::string& publicKey, std::string_view message,
                     const std::string& signature);
};
