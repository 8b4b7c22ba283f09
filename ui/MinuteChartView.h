// Draws the day's chart of a security (model/MinuteChart.h): the minute prices as a line, each
// stretch in the up or down colour by its side of the previous close (neutral when the colours
// are off), the previous close as a dashed grey line, the high and the low marked with their
// prices, and the session's times under the axis. Without points it says "暂无分时数据"; while
// the line is fetched, "加载中…". A US security's extended-hours quote, while its session lasts,
// stands at the top right.
#pragma once
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QWidget>

#include "model/MinuteChart.h"

class TMinuteChartView : public QWidget {
  Q_OBJECT
 public:
  static constexpr const char* kNoDataText = "暂无分时数据";
  static constexpr const char* kLoadingText = "加载中…";
  // The colour of the previous close's dashed line, and of a line when the colours are off.
  static constexpr QRgb kPrevCloseColor = 0x808080;
  static constexpr QRgb kNeutralColor = 0x303030;

  explicit TMinuteChartView(QWidget* parent = nullptr);

  // upDownChoice: the window's 涨跌颜色 (TUpDownColor).
  void SetChart(TMinuteChart chart, int upDownChoice);
  void SetLoading();
  const TMinuteChart& Chart() const { return FChart; }
  bool Loading() const { return FIsLoading; }
  // What the view says instead of a chart ("" while it draws one).
  QString Message() const;

  // The plot's rectangle (inside the margins for the price and time labels), and where a
  // point of the chart (x, y in 0..1) is drawn.
  QRectF PlotRect() const;
  QPointF PlotPoint(double x, double y) const;

  QSize sizeHint() const override { return {360, 200}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  TMinuteChart FChart;
  int FUpDown = 0;
  bool FIsLoading = false;
};
