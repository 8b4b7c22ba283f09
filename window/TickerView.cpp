/*
 * Turns a list of items into pages that fit a width, paints one page at a time and turns them with
 * a timer. Changes of items, width or font go through Refit, which measures, pages, resizes,
 * reports the page through PageShown and sets the timer again. FPages holds index ranges into
 * FItems, so the two must change together, and code that reads the shown page first checks the
 * rotation's page against FPages.size(). Painting, hit testing and fitting share the same widths
 * and gap.
 */
#include "window/TickerView.h"

#include <QEnterEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QTimer>
#include <algorithm>

#include "model/QuoteView.h"
#include "rt/Clock.h"

namespace {

// Blank pixels left and right of the items.
constexpr int kPad = 4;

QString Text(const TTickerPart& part) {
  return QString::fromStdString(part.Text);
}

}  // namespace

TTickerView::TTickerView(QWidget* parent) : QWidget(parent) {
  // Single-shot, since the wait differs from turn to turn: ArmTimer asks the rotation for the time
  // left after each event that can change it.
  FTimer = new QTimer(this);
  FTimer->setSingleShot(true);
  FTimer->setTimerType(Qt::PreciseTimer);
  connect(FTimer, &QTimer::timeout, this, &TTickerView::Turn);
}

int TTickerView::Gap() const {
  return QFontMetrics(font()).horizontalAdvance(QStringLiteral("  "));
}

// Must add up the same advances and spaces as paintEvent, otherwise KeyAt and the page fit drift
// away from what is drawn.
int TTickerView::ItemWidth(const TTickerItem& item) const {
  const QFontMetrics fm(font());
  const int space = fm.horizontalAdvance(QLatin1Char(' '));
  int width = 0;
  for (size_t i = 0; i < item.Parts.size(); ++i)
    width += (i > 0 ? space : 0) + fm.horizontalAdvance(Text(item.Parts[i]));
  return width;
}

void TTickerView::SetItems(std::vector<TTickerItem> items) {
  if (items == FItems) return;
  // The item shown first stays in sight when the quotes change.
  size_t first = 0;
  // The key has to be read before FItems is replaced, because FPages still indexes the old items.
  // When several new items carry that key, the last one wins.
  if (FRotation.Page() < FPages.size()) {
    const std::string& key = FItems[FPages[FRotation.Page()].First].Key;
    for (size_t i = 0; i < items.size(); ++i)
      if (items[i].Key == key) first = i;
  }
  FItems = std::move(items);
  Refit(first);
}

void TTickerView::SetMaxWidth(int width) {
  if (width == FMaxWidth) return;
  FMaxWidth = width;
  Refit(FRotation.Page() < FPages.size() ? FPages[FRotation.Page()].First : 0);
}

void TTickerView::SetInterval(int seconds) {
  // Clamped before the cast, so zero or a negative number becomes 1000 ms instead of wrapping to a
  // huge unsigned value.
  FRotation.SetInterval(static_cast<uint32_t>(std::max(seconds, 1)) * 1000u);
  ArmTimer();
}

void TTickerView::SetLabelFont(const QFont& font) {
  setFont(font);
  Refit(FRotation.Page() < FPages.size() ? FPages[FRotation.Page()].First : 0);
}

void TTickerView::Refit(size_t first) {
  std::vector<int> widths;
  widths.reserve(FItems.size());
  for (const TTickerItem& item : FItems) widths.push_back(ItemWidth(item));
  // Taken before FPages is replaced: going from 1 page to 3 restarts the interval, going from 3 to
  // 4 does not.
  const size_t before = FPages.size();
  // The padding comes off both sides, so a width of 200 leaves 192 for items.
  FPages = FitTickerPages(widths, Gap(), FMaxWidth > 0 ? FMaxWidth - 2 * kPad : 0);
  FRotation.SetPages(FPages.size(), PageOfItem(FPages, first));
  // A rotation that starts now shows its first page for a whole interval.
  if (before <= 1 && FPages.size() > 1) FRotation.Restart(TRTClock::Instance().TickCount());
  resize(sizeHint());
  updateGeometry();
  PageShown();
  ArmTimer();
}

void TTickerView::Turn() {
  if (FRotation.Tick(TRTClock::Instance().TickCount())) PageShown();
  ArmTimer();
}

void TTickerView::PageShown() {
  // Repaints even when the text is unchanged, as colours or dimming may differ; only the callback
  // depends on the text.
  update();
  const std::string text = PageText();
  if (text == FShownText) return;
  FShownText = text;
  if (FOnPageShown) FOnPageShown(text);
}

void TTickerView::ArmTimer() {
  const std::optional<uint32_t> due =
      isVisible() ? FRotation.DueIn(TRTClock::Instance().TickCount()) : std::nullopt;
  if (!due) {
    FTimer->stop();
    return;
  }
  FTimer->start(static_cast<int>(*due));
}

std::string TTickerView::PageText() const {
  if (FRotation.Page() >= FPages.size()) return "";
  const TTickerPage& page = FPages[FRotation.Page()];
  std::string text;
  for (size_t i = page.First; i < page.First + page.Count; ++i) {
    if (i > page.First) text += " · ";
    for (size_t p = 0; p < FItems[i].Parts.size(); ++p)
      text += (p > 0 ? " " : "") + FItems[i].Parts[p].Text;
  }
  return text;
}

std::string TTickerView::KeyAt(int x) const {
  if (FRotation.Page() >= FPages.size()) return "";
  const TTickerPage& page = FPages[FRotation.Page()];
  int left = kPad;
  for (size_t i = page.First; i < page.First + page.Count; ++i) {
    const int right = left + ItemWidth(FItems[i]);
    // Each item also owns half the gap on either side. With a gap of 8 and widths 40 and 30, the
    // first item spans 4 to 44 and answers for x 0 to 47, the second starts at 52 and answers for
    // 48 to 85.
    if (x >= left - Gap() / 2 && x < right + Gap() / 2) return FItems[i].Key;
    left = right + Gap();
  }
  return "";
}

QSize TTickerView::sizeHint() const {
  int width = 0;
  if (FMaxWidth > 0) {
    width = FMaxWidth;
  } else {
    // The widest of all pages counts, so turning does not change the widget's size.
    for (const TTickerPage& page : FPages) width = std::max(width, page.Width + 2 * kPad);
  }
  return {width, QFontMetrics(font()).lineSpacing()};
}

QColor TTickerView::PartColor(const TTickerItem& item, const TTickerPart& part) const {
  // A colour of 0 means the part has none of its own.
  const uint32_t rgb = part.Color != 0
                           ? part.Color
                           : static_cast<uint32_t>(palette().color(QPalette::WindowText).rgb());
  const auto background = static_cast<uint32_t>(palette().color(backgroundRole()).rgb());
  return QColor::fromRgb(static_cast<QRgb>(item.Dimmed ? DimmedColor(rgb, background)
                                                       : LegibleColor(rgb, background)));
}

void TTickerView::paintEvent(QPaintEvent*) {
  if (FRotation.Page() >= FPages.size()) return;
  QPainter p(this);
  p.setFont(font());
  const QFontMetrics fm(font());
  const int space = fm.horizontalAdvance(QLatin1Char(' '));
  const TTickerPage& page = FPages[FRotation.Page()];
  int x = kPad;
  for (size_t i = page.First; i < page.First + page.Count; ++i) {
    const TTickerItem& item = FItems[i];
    for (size_t n = 0; n < item.Parts.size(); ++n) {
      if (n > 0) x += space;
      const QString text = Text(item.Parts[n]);
      p.setPen(PartColor(item, item.Parts[n]));
      // An item wider than the ticker is cut at its right edge.
      p.drawText(QRect(x, 0, fm.horizontalAdvance(text), height()),
                 Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
      x += fm.horizontalAdvance(text);
    }
    x += Gap();
  }
}

void TTickerView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Shown under the pointer it stands still until the pointer leaves; the page it shows is
  // told again.
  FRotation.SetPaused(underMouse(), TRTClock::Instance().TickCount());
  PageShown();
  ArmTimer();
}

void TTickerView::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  FTimer->stop();  // off screen (the window hidden, or the full window back): nothing turns
  // Lets the next show report the page again though its text is the same, unless a refit while
  // hidden has reported it already.
  FShownText.clear();
}

void TTickerView::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  FRotation.SetPaused(true, TRTClock::Instance().TickCount());
  // Has to follow SetPaused, as the due time is asked from the rotation's new state.
  ArmTimer();
}

void TTickerView::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  FRotation.SetPaused(false, TRTClock::Instance().TickCount());
  ArmTimer();
}
