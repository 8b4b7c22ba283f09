#include "ui/MinuteChartView.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ui/UiFonts.h"

namespace {

constexpr int kLeft = 8;
constexpr int kRight = 78;   // the price labels of the high, the low and the previous close
constexpr int kTop = 18;     // the date and the high's label
constexpr int kBottom = 20;  // the time labels

QString PriceText(double price) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.*f", price < 10 ? 3 : 2, price);
  return QString::fromLatin1(buf);
}

QColor ColorOf(uint32_t rgb) {
  return QColor::fromRgb(rgb == 0 ? TMinuteChartView::kNeutralColor : static_cast<QRgb>(rgb));
}

}  // namespace

TMinuteChartView::TMinuteChartView(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFont(SansSerifFont(8));
}

void TMinuteChartView::SetChart(TMinuteChart chart, int upDownChoice) {
  FChart = std::move(chart);
  FUpDown = upDownChoice;
  FIsLoading = false;
  update();
}

void TMinuteChartView::SetLoading() {
  FChart = {};
  FIsLoading = true;
  update();
}

QString TMinuteChartView::Message() const {
  if (FIsLoading) return QString::fromUtf8(kLoadingText);
  return FChart.Empty ? QString::fromUtf8(kNoDataText) : QString();
}

QRectF TMinuteChartView::PlotRect() const {
  return QRectF(kLeft, kTop, std::max(10, width() - kLeft - kRight),
                std::max(10, height() - kTop - kBottom));
}

QPointF TMinuteChartView::PlotPoint(double x, double y) const {
  const QRectF r = PlotRect();
  return {r.left() + x * r.width(), r.bottom() - y * r.height()};
}

void TMinuteChartView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(Qt::white));
  const QRectF plot = PlotRect();
  p.setPen(QColor(200, 200, 200));
  p.drawRect(plot);
  // The time axis: the open, the lunch break (one place for both of its ends), the close.
  p.setPen(QColor(90, 90, 90));
  for (const TChartTick& tick : FChart.Ticks) {
    const QString text = QString::fromStdString(tick.Text);
    const int w = p.fontMetrics().horizontalAdvance(text);
    const double x = plot.left() + tick.X * plot.width();
    const double left = std::clamp(x - w / 2.0, 0.0, static_cast<double>(width() - w));
    p.drawText(QPointF(left, plot.bottom() + p.fontMetrics().ascent() + 3), text);
    if (tick.X > 0 && tick.X < 1) {
      p.setPen(QPen(QColor(220, 220, 220), 1));
      p.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
      p.setPen(QColor(90, 90, 90));
    }
  }
  const QString message = Message();
  if (!message.isEmpty()) {
    p.setPen(QColor(90, 90, 90));
    p.drawText(plot, Qt::AlignCenter, message);
    return;
  }
  if (!FChart.Date.empty())
    p.drawText(QPointF(kLeft, kTop - 5), QString::fromStdString(FChart.Date));
  // The extended-hours quote at the top right, beside the date.
  if (!FChart.Extended.empty()) {
    const QString text = QString::fromStdString(FChart.Extended);
    p.drawText(
        QPointF(std::max(0, width() - kLeft - p.fontMetrics().horizontalAdvance(text)), kTop - 5),
        text);
  }

  const auto& pts = FChart.Points;
  const double highY = PlotPoint(0, pts[FChart.HighIndex].Y).y();
  const double lowY = PlotPoint(0, pts[FChart.LowIndex].Y).y();
  const int textHeight = p.fontMetrics().height();
  // A price label right of the plot, its middle at y (kept inside the view).
  auto label = [&](double y, const QString& text, const QColor& color) {
    p.setPen(color);
    const double base = y + p.fontMetrics().ascent() / 2.0 - 1;
    p.drawText(QPointF(plot.right() + 4,
                       std::clamp(base, static_cast<double>(p.fontMetrics().ascent()),
                                  static_cast<double>(height() - p.fontMetrics().descent()))),
               text);
  };
  if (FChart.PrevClose) {
    const QPointF a = PlotPoint(0, FChart.PrevCloseY);
    QPen dash(QColor::fromRgb(kPrevCloseColor), 1, Qt::DashLine);
    p.setPen(dash);
    p.drawLine(a, QPointF(plot.right(), a.y()));
    // Its price unless the high's or the low's label is there.
    if (std::abs(a.y() - highY) >= textHeight && std::abs(a.y() - lowY) >= textHeight)
      label(a.y(), PriceText(*FChart.PrevClose), QColor::fromRgb(kPrevCloseColor));
  }

  p.setRenderHint(QPainter::Antialiasing, false);
  for (size_t i = 0; i < pts.size(); ++i) {
    // Each stretch in the colour of its end's side of the previous close.
    p.setPen(QPen(ColorOf(ChartColorFor(FUpDown, pts[i].Price, FChart.PrevClose)), 1.5));
    const QPointF end = PlotPoint(pts[i].X, pts[i].Y);
    if (i == 0)
      p.drawPoint(end);
    else
      p.drawLine(PlotPoint(pts[i - 1].X, pts[i - 1].Y), end);
  }

  // The high and the low: a small ring on the point and the price right of the plot at its
  // height (the low's below the high's when the day is flat).
  p.setRenderHint(QPainter::Antialiasing, true);
  auto mark = [&](size_t index, const QString& name, double y) {
    const QColor color = ColorOf(ChartColorFor(FUpDown, pts[index].Price, FChart.PrevClose));
    p.setPen(QPen(color, 1));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(PlotPoint(pts[index].X, pts[index].Y), 3, 3);
    label(y, name + PriceText(pts[index].Price), color);
  };
  mark(FChart.HighIndex, QStringLiteral("高 "), highY);
  mark(FChart.LowIndex, QStringLiteral("低 "), std::max(lowY, highY + textHeight));
}
