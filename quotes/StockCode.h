// The code forms the settings page accepts for a new watch-list entry, and the stored code
// (StockNum, see rt/Market.h) each form becomes:
//   600519, 000001          six digits: an A-share or A-share index; the lookup tries the
//                           Shanghai, Shenzhen and Beijing markets (sh/sz/bj + six digits)
//   00700, hk00700, HK00700 five digits with an optional "hk" (any case): hk00700
//   hkHSI, hkHSCEI, hkHSTECH the Hong Kong indices ("hk" and the name in any case): hkHSI
//   AAPL, aapl, BRK.B       a US ticker, one to five letters with an optional class suffix
//                           ("." and one or two letters), any case: usAAPL, usBRK.B
//   usAAPL, usbrk.b         a lower-case "us" and a ticker: usAAPL, usBRK.B
//   usDJI, usIXIC, usINX    the US indices: usDJI, usIXIC, usINX
//   jj000001, JJ000001      an open-end fund by its six digits ("jj" in any case): jj000001
//   000001.OF, 000001.of    the same fund in the ".OF" form of the fund markets: jj000001
// Six bare digits stay an A-share code.
// A lower-case "hk" or "us" is always the market prefix, as stored codes write it ("usb" is
// usB, "hkd" is refused). Otherwise a text that is a valid ticker as a whole is a ticker:
// "USB" is usUSB, "HKD" is usHKD; "USAAPL", too long for a ticker, is usAAPL. Everything else
// is refused.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "rt/Market.h"

// The longest text read as a code; a longer one is refused without being looked at.
inline constexpr size_t MaxStockCodeInputChars = 12;

struct TStockCodeInput {
  bool Ok = false;
  TMarket Market = TMarket::AShare;
  // A-shares: the six digits (the market prefix comes from the lookup). Hong Kong, US and
  // funds: the code to store, e.g. "hk00700", "usBRK.B", "jj000001".
  bool Fund = false;
  std::string Code;
  // Why the text was refused, in Chinese, fit to show beside the field; empty when Ok.
  std::string Error;
};

// Reads what the user typed (blanks around it are ignored) as one of the forms above.
TStockCodeInput ParseStockCode(std::string_view text);

// The refusal message of a text that is no code form (also shown for an empty field).
inline constexpr const char* kStockCodeFormsHint = "请输入6位A股代码、5位港股代码或美股代码";
