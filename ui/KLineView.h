// Draws the daily K-line of a security (model/KLineChart.h): each day a candle (body between
// open and close, wick between low and high) in the up or down colour of the window's
// 涨跌颜色 (dark grey for a day that closed at its open, and for every day when the colours
// are off), the 5-, 10- and 20-day averages as thin lines, the volume as bars under the
// prices, and the holding's cost as a dashed line labelled "成本 <price>". Without candles it
// says "暂无日K数据"; while the K-line is fetched, "加载中…".
#pragma once
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QWidget>

#include "model/KLineChart.h"

class TKLineView : public QWidget {
  Q_OBJECT
 public:
  static constexpr const char* kNoDataText = "暂无日K数据";
  static constexpr const char* kLoadingText = "加载中…";
  static constexpr QRgb kNeutralColor = 0x303030;
  static constexpr QRgb kCostColor = 0x1E78C8;
  // MA5, MA10, MA20.
  static constexpr QRgb kAverageColors[3] = {0xE6A23C, 0x9B59B6, 0x2E9E6A};

  explicit TKLineView(QWidget* parent = nullptr);

  // upDownChoice: the window's 涨跌颜色 (TUpDownColor).
  void SetChart(TKLineChart chart, int upDownChoice);
  void SetLoading();
  const TKLineChart& Chart() const { return FChart; }
  // What the view says instead of a chart ("" while it draws one).
  QString Message() const;

  // The rectangles of the prices and of the volume bars, and where a point of the chart (x in
  // 0..1, y in 0..1 of the price scale) is drawn.
  QRectF PriceRect() const;
  QRectF VolumeRect() const;
  QPointF PricePoint(double x, double y) const;
  // The colour a candle is drawn in.
  QColor CandleColor(const TCandle& candle) const;

  QSize sizeHint() const override { return {360, 200}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  TKLineChart FChart;
  int FUpDown = 0;
  bool FIsLoading = false;
};
