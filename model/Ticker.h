// The one-line ticker of the quote window (精简模式) without the window: the items it shows (an
// entry's name, price and change, the day's total of the holdings), how many of them fit a
// width, and the rotation from one page of items to the next on the tick count. Plain C++, so
// tests drive it with a manual clock.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct TQuoteRow;

// A piece of an item drawn in one colour (0xRRGGBB; 0 the normal text colour).
struct TTickerPart {
  std::string Text;
  uint32_t Color = 0;
  bool operator==(const TTickerPart&) const = default;
};

// One item of the ticker: an entry ("贵州茅台 1342.25 0.52%") or a currency's total of the
// day's gain ("今日 CNY +184.00"). Key names it across refreshes (the entry's code,
// "total CNY"); Dimmed draws it faded (its market is closed, or it shows a kept quote).
struct TTickerItem {
  std::string Key;
  std::vector<TTickerPart> Parts;
  bool Dimmed = false;
  bool operator==(const TTickerItem&) const = default;
};

// The label before a total's currency in the ticker.
inline constexpr const char* kTickerTotalLabel = "今日";

// The ticker's items of the window's rows (BuildQuoteRows), in their order: for an entry row
// its name cell (with the alert mark; the code when the cell is empty, as with names hidden and
// no alias), its price and its change in percent in their colours; for a total row "今日" and
// its currency, and the day's gain in its colour; the header left out. An item is dimmed with
// its row.
std::vector<TTickerItem> TickerItemsOf(const std::vector<TQuoteRow>& rows);

// A page of the ticker: the items First .. First + Count - 1, and their width with the gaps.
struct TTickerPage {
  size_t First = 0;
  size_t Count = 0;
  int Width = 0;
  bool operator==(const TTickerPage&) const = default;
};

// The items, in order, on pages that fit maxWidth: as many whole items on a page as fit with a
// gap between each two; an item wider than maxWidth alone on its page. maxWidth 0 (or below)
// puts one item on each page. No items: no pages.
std::vector<TTickerPage> FitTickerPages(const std::vector<int>& widths, int gap, int maxWidth);

// The page that holds item `item` (0 when none does).
size_t PageOfItem(const std::vector<TTickerPage>& pages, size_t item);

// The rotation from one page to the next: every interval milliseconds of the tick count
// (which wraps), paused while the pointer rests on the ticker. Only a rotation with more than
// one page runs; the window runs its timer only while Running() and arms it with DueIn.
class TTickerRotation {
 public:
  // A tick that comes this much before the page is due still turns it (timers fire a little
  // early).
  static constexpr uint32_t kEarlyMs = 20;

  explicit TTickerRotation(uint32_t intervalMs = 3000) : FInterval(intervalMs) {}

  // The pages changed: shows page `page` (the first when past the last) without restarting the
  // count.
  void SetPages(size_t count, size_t page);
  // Another interval; counted from the last turn.
  void SetInterval(uint32_t intervalMs) { FInterval = intervalMs; }
  uint32_t Interval() const { return FInterval; }
  // The shown page stays for a whole interval from nowTick.
  void Restart(uint32_t nowTick) { FShownAt = nowTick; }
  // Paused (the pointer on the ticker) nothing turns; resumed, the shown page stays for a whole
  // interval from nowTick.
  void SetPaused(bool paused, uint32_t nowTick);
  bool Paused() const { return FPaused; }
  bool Running() const { return FCount > 1 && !FPaused; }
  // Turns to the next page (the first after the last) when the shown one is due at nowTick and
  // the rotation runs; true when it turned. A tick long past the due time turns one page only,
  // and the next one is counted from nowTick.
  bool Tick(uint32_t nowTick);
  // Milliseconds from nowTick until the next turn (0 when due); nothing when not running.
  std::optional<uint32_t> DueIn(uint32_t nowTick) const;
  size_t Page() const { return FPage; }
  size_t PageCount() const { return FCount; }

 private:
  uint32_t FInterval;
  size_t FCount = 0;
  size_t FPage = 0;
  uint32_t FShownAt = 0;
  bool FPaused = false;
};
