#include "model/CodeLookup.h"

#include <exception>

#include "quotes/CurStockAPI.h"
#include "rt/RTLog.h"

TCodeLookup::TCodeLookup(TCurStockAPI& chain, TPost post)
    : TCodeLookup([&chain](const std::string& text) { return chain.QueryStock(text); },
                  std::move(post)) {}

TCodeLookup::TCodeLookup(TQuery query, TPost post)
    : FQuery(std::move(query)), FWorker(std::move(post), "the code lookup") {}

void TCodeLookup::Start(const std::string& text, TFound found) {
  // Only the latest text is answered: the lookup under way and one waiting are dropped.
  FWorker.Cancel();
  FWorker.Run(
      [query = &FQuery, text] {
        auto answer = std::make_shared<TShowStockList>();
        try {
          if (std::unique_ptr<TShowStockList> got = (*query)(text)) answer = std::move(got);
        } catch (const std::exception& e) {
          // The refusal of a text of no code form; nothing was asked.
          answer->LastErrorCode = E_Other;
          answer->SetLastError(e.what());
        } catch (...) {
          RTLogCaughtError("looking up the code " + text);
          answer->LastErrorCode = E_Other;
          answer->SetLastError("未知错误");
        }
        return std::shared_ptr<const TShowStockList>(std::move(answer));
      },
      [found = std::move(found)](const std::shared_ptr<const TShowStockList>& answer) {
        if (found) found(*answer);
      });
}

void TCodeLookup::Cancel() {
  FWorker.Cancel();
}
