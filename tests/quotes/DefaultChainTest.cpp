// The chain built from the configured addresses: QUOVIX_TENCENT_URL, QUOVIX_XUEQIU_URL and
// QUOVIX_XUEQIU_HOME_URL lead both sources to the fake services.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "quotes/CurStockAPI.h"
#include "tests/quotes/QuotesTestUtil.h"
#include "tests/support/FakeXueQiu.h"

TEST(DefaultChain, BothSourcesUseTheConfiguredAddresses) {
  FakeHttpServer tencent([](const FakeRequest& r) {
    if (r.Target == "/q=s_sh600519,s_sz600519,s_bj600519")
      return FakeResponse::Text(Gbk(TxRecord("sh600519", "贵州茅台", "1342.25", "-0.14")));
    return FakeResponse::WithStatus(502, "<html>Bad Gateway</html>");
  });
  TFakeXueQiu xq;
  xq.SetQuote("SH000001", "\"current\":3016.48,\"percent\":0.86");
  setenv("QUOVIX_TENCENT_URL", tencent.BaseUrl().c_str(), 1);
  setenv("QUOVIX_XUEQIU_URL", xq.BaseUrl().c_str(), 1);
  setenv("QUOVIX_XUEQIU_HOME_URL", xq.HomeUrl().c_str(), 1);

  TCurStockAPI chain;
  auto found = chain.QueryStock("600519");
  EXPECT_EQ(found->LastError(), "");
  EXPECT_EQ(Filled(*found), std::vector<std::string>{"sh600519"});
  EXPECT_EQ(found->StockList[0]->StockName, "贵州茅台");

  auto list = MakeList({"sh000001"});
  chain.ShowStockList(*list, TimeShow);
  EXPECT_EQ(list->LastErrorCode, E_None) << list->LastError();
  EXPECT_EQ(list->StockList[0]->CurPrice, "3016.48");
  EXPECT_EQ(xq.HomeRequests(), 1);
}
