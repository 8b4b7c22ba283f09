// The page key of the configuration file. The password build setting is no secret (it is
// compiled into every binary), so stretching it through SQLCipher's key derivation adds
// nothing but tens of milliseconds at every open. The file is keyed instead with a raw
// 256-bit key: the SHA-256 digest of the password's bytes, handed to SQLCipher in its raw-key
// form. The sqlcipher shell opens such a file with
//   PRAGMA key = "x'<the 64 hex digits>'";
#pragma once
#include <string>

// The digest of the password's bytes as 64 lower-case hex digits.
std::string RawKeyHex(const std::string& password);

// SQLCipher's raw-key text for the password: x'<RawKeyHex(password)>'.
std::string RawKeyText(const std::string& password);
