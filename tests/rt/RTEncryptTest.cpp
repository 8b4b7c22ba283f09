#include "rt/RTEncoding.h"
#include "rt/RTEncrypt.h"

#include <gtest/gtest.h>

#include "rt/RTCore.h"
#include "rt/RTEncoding.h"
#include "rt/RTSign.h"
#include "rt/Settings.h"

namespace {

// A key text whose folded key bytes are exactly `key` (byte i of the text goes to
// K[(i + 1) mod 8], so the text is K1..K7 followed by K0), written in GBK.
std::string KeyTextFor(const std::string& key) {
  return RTDecodeLenient(key.substr(1) + key.substr(0, 1), "GBK");
}

TEST(CipherKnownAnswers, PublishedDesVectors) {
  // FIPS 81 electronic codebook example, key 0123456789ABCDEF.
  const std::string key = KeyTextFor("\x01\x23\x45\x67\x89\xAB\xCD\xEF");
  EXPECT_EQ(TRT_Encrypt::DesEncrypt("Now is t", key), "~12~3FA40E8A984D4815");
  EXPECT_EQ(TRT_Encrypt::DesEncrypt("Now is the time for all ", key),
            "~12~3FA40E8A984D48156A271787AB8883F9893D51EC4B563B53");
  EXPECT_EQ(TRT_Encrypt::DesDecrypt("~12~3fa40e8a984d48156a271787ab8883f9893d51ec4b563b53", key),
            "Now is the time for all ");

  // Variable plain text vectors under the weak key 0101010101010101: the standard key
  // schedule applies to weak keys as to any other.
  const std::string weak(8, '\x01');
  EXPECT_EQ(TRT_Encrypt::DesEncrypt("@", weak), "~12~DD7F121CA5015619");
  EXPECT_EQ(TRT_Encrypt::DesEncrypt(" ", weak), "~12~2E8653104F3834EA");
  EXPECT_EQ(TRT_Encrypt::DesDecrypt("~12~DD7F121CA5015619", weak), "@");
}

TEST(CipherText, LengthsAndMarkers) {
  for (const char* text : {"a", "12345678"})
    EXPECT_EQ(TRT_Encrypt::DesEncrypt(text).size(), 4u + 16u) << text;
  for (const char* text : {"123456789", "1234567890123456"})
    EXPECT_EQ(TRT_Encrypt::DesEncrypt(text).size(), 4u + 32u) << text;
  EXPECT_EQ(TRT_Encrypt::DesEncrypt("上证").size(), 4u + 16u);  // 4 GBK bytes
  std::string enc = TRT_Encrypt::DesEncrypt("x");
  EXPECT_EQ(enc.substr(0, 4), "~12~");
  EXPECT_EQ(enc.find_first_not_of("0123456789ABCDEF", 4), std::string::npos);

  EXPECT_EQ(TRT_Encrypt::DesEncrypt(""), "");
  EXPECT_EQ(TRT_Encrypt::DesEncrypt(enc), enc);  // never enciphered twice
  for (const char* plain : {"", "~12~", "~12", "abc", "hello world", "~1~ABCD"})
    EXPECT_EQ(TRT_Encrypt::DesDecrypt(plain), plain);
  EXPECT_EQ(TRT_Encrypt::DesDecrypt("~12~0123456789ABCDEG"), "");  // G is not hexadecimal
  EXPECT_EQ(TRT_Encrypt::DesDecrypt("~12~ 1"), "");
  // An odd digit count or a short body deciphers to something, without failing.
  EXPECT_NO_THROW(TRT_Encrypt::DesDecrypt("~12~ABC"));
}

TEST(CipherText, RoundTripsForAnyKey) {
  const char* texts[] = {"10", "{\"ShowCode\":1,\"FontSize\":15}", "平安银行 上证指数", "exactly8",
                         "a somewhat longer value that spans several blocks of eight"};
  const char* keys[] = {"", "k", "m4kd8rjw2hatz5s", "a much longer key than eight bytes", "密钥"};
  for (const char* key : keys)
    for (const char* text : texts)
      EXPECT_EQ(TRT_Encrypt::DesDecrypt(TRT_Encrypt::DesEncrypt(text, key), key), text)
          << "key " << key << " text " << text;
}

TEST(CipherText, KeyFolding) {
  const std::string v = "value";
  EXPECT_EQ(TRT_Encrypt::DesEncrypt(v, ""),
            TRT_Encrypt::DesEncrypt(v, TQuovixSettings::Current().CipherKey));
  // "abcdefghi" and "ibcdefgha" fold to the same bytes ('a' + 'i' in K[1], 'h' in K[0]).
  EXPECT_EQ(TRT_Encrypt::DesEncrypt(v, "abcdefghi"), TRT_Encrypt::DesEncrypt(v, "ibcdefgha"));
  // Keys differing only in the lowest bit of a byte ('a' 0x61, '`' 0x60) are equal keys.
  EXPECT_EQ(TRT_Encrypt::DesEncrypt(v, "abcdefgh"), TRT_Encrypt::DesEncrypt(v, "`bcdefgh"));
  EXPECT_NE(TRT_Encrypt::DesEncrypt(v, "abcdefgh"), TRT_Encrypt::DesEncrypt(v, "bbcdefgh"));
  // A wrong key gives a wrong text, not an error.
  std::string enc = TRT_Encrypt::DesEncrypt(v, "right");
  EXPECT_NE(TRT_Encrypt::DesDecrypt(enc, "wrong"), v);
}

TEST(CipherText, WhatDoesNotSurviveARoundTrip) {
  // Characters outside the code page come back as "?".
  EXPECT_EQ(TRT_Encrypt::DesDecrypt(TRT_Encrypt::DesEncrypt("a😀b")), "a?b");
  // A zero character ends the text.
  EXPECT_EQ(TRT_Encrypt::DesDecrypt(TRT_Encrypt::DesEncrypt(std::string("ab\0cd", 5))), "ab");
  // A plain value that looks enciphered is stored as it is and read back deciphered.
  const std::string looksEnciphered = "~12~00112233";
  EXPECT_EQ(TRT_Encrypt::DesEncrypt(looksEnciphered), looksEnciphered);
  EXPECT_NE(TRT_Encrypt::DesDecrypt(looksEnciphered), looksEnciphered);
}

TEST(Digest, Rfc1321Suite) {
  struct Case {
    const char* in;
    const char* md5;
  };
  const Case cases[] = {
      {"", "D41D8CD98F00B204E9800998ECF8427E"},
      {"a", "0CC175B9C0F1B6A831C399E269772661"},
      {"abc", "900150983CD24FB0D6963F7D28E17F72"},
      {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
      {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
       "D174AB98D277D9F5A5611C2C9F419D9F"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57EDF4A22BE3C955AC49DA2E2107B67A"},
  };
  for (const auto& c : cases) EXPECT_EQ(TRT_Encrypt::GetMD5(c.in), c.md5) << c.in;
  // Text is digested as its UTF-8 bytes.
  EXPECT_EQ(TRT_Encrypt::GetMD5("中"), "AED1DFBC31703955E64806B799B67645");
}

// The first test vector of RFC 8032 (section 7.1, TEST 1: an empty message).
TEST(RTSign, Rfc8032VectorAndTampering) {
  const std::string secret =
      *RTHexDecode("9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60");
  const std::string publicHex = "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a";
  const std::string signatureHex =
      "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e39701"
      "cf9b46bd25bf5f0595bbe24655141438e7a100b";
  EXPECT_EQ(RTHexEncode(TRT_Sign::PublicKey(secret)), publicHex);
  EXPECT_EQ(RTHexEncode(TRT_Sign::Sign(secret, "")), signatureHex);
  const std::string pub = *RTHexDecode(publicHex);
  const std::string sig = *RTHexDecode(signatureHex);
  EXPECT_TRUE(TRT_Sign::Verify(pub, "", sig));
  EXPECT_FALSE(TRT_Sign::Verify(pub, "x", sig));
  std::string flipped = sig;
  flipped[10] ^= 0x01;
  EXPECT_FALSE(TRT_Sign::Verify(pub, "", flipped));
  EXPECT_FALSE(TRT_Sign::Verify(pub, "", sig.substr(0, 63)));
  EXPECT_FALSE(TRT_Sign::Verify(pub.substr(1), "", sig));
  EXPECT_EQ(TRT_Sign::Sign(secret.substr(1), ""), "");
}

TEST(RTSign, HexDecodeTakesBothCasesAndRefusesTheRest) {
  EXPECT_EQ(RTHexDecode("00fFa0"), std::string("\x00\xff\xa0", 3));
  EXPECT_EQ(RTHexDecode(""), std::string());
  EXPECT_FALSE(RTHexDecode("abc"));
  EXPECT_FALSE(RTHexDecode("0g"));
  EXPECT_FALSE(RTHexDecode(" 00"));
  EXPECT_EQ(RTHexEncode(std::string("\x00\xff", 2)), "00ff");
}

}  // namespace
