// The text cipher of stored values and of the remote page ("~12~" + hex of DES-ECB blocks)
// and the MD5 digest.
#pragma once
#include <string>

class TRT_Encrypt {
 public:
  // An empty key means the default key (build setting).
  static std::string DesEncrypt(const std::string& SrcConText, const std::string& sKey = "");
  static std::string DesDecrypt(const std::string& SrcConText, const std::string& sKey = "");
  static std::string GetMD5(const std::string& strIn);
};
