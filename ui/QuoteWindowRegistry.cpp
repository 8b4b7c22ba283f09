#include "ui/QuoteWindowRegistry.h"

namespace {
IQuoteWindow* g_quoteWindow = nullptr;
}  // namespace

IQuoteWindow* QuoteWindow() {
  return g_quoteWindow;
}

void SetQuoteWindow(IQuoteWindow* window) {
  g_quoteWindow = window;
}
