/*
 * Paints a candlestick chart with volume bars, moving averages and a cost line, from a chart whose
 * coordinates are fractions of the plot. SetChart and SetLoading replace the state and ask for a
 * repaint; paintEvent then either writes the message into the empty frames or draws the layers in
 * turn, later ones over earlier ones. The plot areas are worked out from the widget's current size
 * at each call, so a resize leaves no stale layout.
 */
#include "ui/KLineView.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cstdio>

#include "model/QuoteView.h"
#include "ui/UiFonts.h"

namespace {

constexpr int kLeft = 8;
constexpr int kRight = 78;  // the price labels of the top, the bottom and the cost
constexpr int kTop = 18;    // the dates and the averages' legend
constexpr int kBottom = 4;
constexpr int kGap = 4;                // between the prices and the volume bars
constexpr double kVolumeShare = 0.22;  // of the plot's height

// Prices below 10 get three decimals, others two: 9.876 stays "9.876", 12.5 becomes "12.50". The
// choice is made before rounding, so 9.9996 gives "10.000".
QString PriceText(double price) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.*f", price < 10 ? 3 : 2, price);
  return QString::fromLatin1(buf);
}

}  // namespace

TKLineView::TKLineView(QWidget* parent) : QWidget(parent) {
  // Qt no longer clears the background, so paintEvent must cover the whole widget itself; its
  // first fillRect does.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFont(SansSerifFont(8));
}

void TKLineView::SetChart(TKLineChart chart, int upDownChoice) {
  FChart = std::move(chart);
  FUpDown = upDownChoice;
  FIsLoading = false;
  update();
}

void TKLineView::SetLoading() {
  FChart = {};
  FIsLoading = true;
  update();
}

QString TKLineView::Message() const {
  if (FIsLoading) return QString::fromUtf8(kLoadingText);
  return FChart.Empty ? QString::fromUtf8(kNoDataText) : QString();
}

// At 400 by 200 the plot is 314 wide and 178 high; the prices take 178 * 0.78 - 4 = 134.84 of that
// and the volume bars 39.16. The lower bounds keep both sizes positive in a tiny widget.
QRectF TKLineView::PriceRect() const {
  const double h = std::max(20, height() - kTop - kBottom);
  return QRectF(kLeft, kTop, std::max(10, width() - kLeft - kRight), h * (1 - kVolumeShare) - kGap);
}

QRectF TKLineView::VolumeRect() const {
  const QRectF prices = PriceRect();
  return QRectF(prices.left(), prices.bottom() + kGap, prices.width(),
                std::max(4.0, height() - kBottom - prices.bottom() - kGap));
}

// Turns y over: 0 is the bottom edge of the price area and 1 its top, while screen coordinates
// grow downwards.
QPointF TKLineView::PricePoint(double x, double y) const {
  const QRectF r = PriceRect();
  return {r.left() + x * r.width(), r.bottom() - y * r.height()};
}

// A color of 0 means none, whether from a flat day or from UpDownColorFor, and becomes the neutral
// color.
QColor TKLineView::CandleColor(const TCandle& candle) const {
  const uint32_t rgb =
      candle.Direction == 0 ? 0 : UpDownColorFor(FUpDown, candle.Direction > 0 ? "1" : "-1");
  return QColor::fromRgb(rgb == 0 ? kNeutralColor : static_cast<QRgb>(rgb));
}

void TKLineView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(Qt::white));
  const QRectF prices = PriceRect();
  const QRectF volumes = VolumeRect();
  p.setPen(QColor(200, 200, 200));
  p.drawRect(prices);
  p.drawRect(volumes);
  const QString message = Message();
  if (!message.isEmpty()) {
    p.setPen(QColor(90, 90, 90));
    p.drawText(prices, Qt::AlignCenter, message);
    return;
  }
  const int ascent = p.fontMetrics().ascent();
  // Centers the text on height y, then holds the baseline inside the widget: with an ascent of 10,
  // y = 18 gives a baseline of 22.
  auto label = [&](double y, const QString& text, const QColor& color) {
    p.setPen(color);
    const double base = std::clamp(y + ascent / 2.0 - 1, static_cast<double>(ascent),
                                   static_cast<double>(height() - p.fontMetrics().descent()));
    p.drawText(QPointF(prices.right() + 4, base), text);
  };
  // The dates of the first and the last day, the legend of the averages between them.
  p.setPen(QColor(90, 90, 90));
  p.drawText(QPointF(kLeft, kTop - 5), QString::fromStdString(FChart.FirstDate));
  const QString last = QString::fromStdString(FChart.LastDate);
  p.drawText(QPointF(prices.right() - p.fontMetrics().horizontalAdvance(last), kTop - 5), last);
  double legendX = kLeft + p.fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00  "));
  // The legend and the line of an average take their color by the same index, so kAverageColors
  // needs an entry for each average.
  for (size_t a = 0; a < FChart.Averages.size(); ++a) {
    const QString name = QStringLiteral("MA%1").arg(FChart.Averages[a].Days);
    p.setPen(QColor::fromRgb(kAverageColors[a]));
    p.drawText(QPointF(legendX, kTop - 5), name);
    legendX += p.fontMetrics().horizontalAdvance(name + QStringLiteral("  "));
  }
  label(prices.top(), PriceText(FChart.ScaleTop), QColor(90, 90, 90));
  label(prices.bottom(), PriceText(FChart.ScaleBottom), QColor(90, 90, 90));

  // Candles and volume bars, each in its slot.
  p.setRenderHint(QPainter::Antialiasing, false);
  // The lower bound of 1 avoids dividing by zero without candles. With 60 candles on 314 pixels a
  // slot is 5.23 wide and a body 3.66.
  const double slot = prices.width() / std::max<size_t>(1, FChart.Candles.size());
  const double body = std::max(1.0, slot * 0.7);
  for (const TCandle& c : FChart.Candles) {
    const QColor color = CandleColor(c);
    const double x = prices.left() + c.X * prices.width();
    p.setPen(QPen(color, 1));
    p.drawLine(QPointF(x, PricePoint(0, c.HighY).y()), QPointF(x, PricePoint(0, c.LowY).y()));
    // The larger of open and close is the upper edge on screen. The body is at least one pixel
    // high, so a day that closes at its opening price still shows.
    const double top = PricePoint(0, std::max(c.OpenY, c.CloseY)).y();
    const double bottom = PricePoint(0, std::min(c.OpenY, c.CloseY)).y();
    p.fillRect(QRectF(x - body / 2, top, body, std::max(1.0, bottom - top)), color);
    const double h = c.VolumeH * volumes.height();
    p.fillRect(QRectF(x - body / 2, volumes.bottom() - h, body, h), color);
  }
  // The averages.
  p.setRenderHint(QPainter::Antialiasing, true);
  for (size_t a = 0; a < FChart.Averages.size(); ++a) {
    const auto& pts = FChart.Averages[a].Points;
    // A single point makes no line; the legend still names the average.
    if (pts.size() < 2) continue;
    QPainterPath path(PricePoint(pts[0].X, pts[0].Y));
    for (size_t i = 1; i < pts.size(); ++i) path.lineTo(PricePoint(pts[i].X, pts[i].Y));
    p.setPen(QPen(QColor::fromRgb(kAverageColors[a]), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
  }
  // The holding's cost.
  if (FChart.Cost) {
    p.setRenderHint(QPainter::Antialiasing, false);
    const double y = PricePoint(0, FChart.CostY).y();
    p.setPen(QPen(QColor::fromRgb(kCostColor), 1, Qt::DashLine));
    p.drawLine(QPointF(prices.left(), y), QPointF(prices.right(), y));
    label(y, QStringLiteral("成本 ") + PriceText(*FChart.Cost), QColor::fromRgb(kCostColor));
  }
}
