#include "app/ChartHover.h"

#include <QEvent>
#include <QMouseEvent>
#include <QTimer>

#include "app/FrmMain.h"
#include "app/Global.h"
#include "app/MinuteChart.h"
#include "app/MinuteFetchRunner.h"
#include "app/QuoteLabel.h"
#include "app/ShowMode.h"
#include "quotes/StockInfo.h"
#include "rt/Settings.h"
#include "ui/FrmMinuteChart.h"
#include "ui/MinuteChartView.h"
#include "ui/UiThreadPost.h"

TChartHover::TChartHover(TFrmMain& frm, TGlobal& global, TFetch fetch)
    : QObject(&frm), FFrm(frm), FGlobal(global), FPost(std::make_shared<TUiThreadPost>(this)) {
  if (!fetch) {
    auto source = std::make_shared<TMinuteLineSource>(TQuovixSettings::Current().TencentMinuteUrl);
    fetch = [source](const std::string& code) { return source->Fetch(code); };
  }
  FRunner = std::make_unique<TMinuteFetchRunner>(std::move(fetch), TUiThreadPost::Poster(FPost));
  FTimer = new QTimer(this);
  FTimer->setSingleShot(true);
  FTimer->setInterval(HoverDelayMs);
  connect(FTimer, &QTimer::timeout, this, &TChartHover::HoverRested);
  frm.setMouseTracking(true);
  frm.installEventFilter(this);
  for (int c = 0; c < static_cast<int>(kColumnCount); ++c) {
    frm.ColumnLabel(c)->setMouseTracking(true);
    frm.ColumnLabel(c)->installEventFilter(this);
  }
}

TChartHover::~TChartHover() {
  // Lines still on their way are dropped from here on.
  FPost->Close();
  FRunner.reset();
}

TFrm_MinuteChart* TChartHover::ChartWindow() const {
  return FChart && FChart->isVisible() ? FChart.get() : nullptr;
}

int TChartHover::LineAt(int y) const {
  const TQuoteLabel* codes = FFrm.ColumnLabel(Col_Code);
  const int lines = static_cast<int>(codes->Lines().size());
  if (lines == 0 || codes->height() <= 0 || y < codes->y()) return -1;
  const int line = (y - codes->y()) * lines / codes->height();
  return line < lines ? line : -1;
}

bool TChartHover::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseMove: {
      auto* widget = static_cast<QWidget*>(watched);
      const QPoint at =
          widget->mapTo(&FFrm, static_cast<QMouseEvent*>(event)->position().toPoint());
      PointerAt(at.y());
      break;
    }
    case QEvent::Leave:
    case QEvent::Hide:
    case QEvent::MouseButtonPress:
      // The window's own leave (moving between its columns leaves only a column), its
      // hiding, or a click (a drag or the menu): the chart goes.
      if (watched == &FFrm || event->type() == QEvent::MouseButtonPress) {
        FLine = -1;
        FTimer->stop();
        CloseChart();
      }
      break;
    default:
      break;
  }
  return false;
}

void TChartHover::PointerAt(int y) {
  const int line = LineAt(y);
  if (line == FLine) return;
  FLine = line;
  CloseChart();
  if (line < 0 || FFrm.NoticeMode()) {
    FTimer->stop();
    return;
  }
  FTimer->start();
}

void TChartHover::HoverRested() {
  const QStringList codes = FFrm.ColumnLabel(Col_Code)->Lines();
  if (FLine < 0 || FLine >= codes.size()) return;
  const TShowStockList& list = FGlobal.ShowStockList();
  const TStockInfo* item = EntryOfLine(list, FGlobal.ShowMode()->ShowHead == 1, FLine,
                                       codes[FLine].trimmed().toStdString());
  if (item == nullptr) return;
  const std::string code = item->StockNum;
  const TMarket market = item->Market();
  if (!FChart) FChart = std::make_unique<TFrm_MinuteChart>();
  const QString title = QString::fromStdString(item->DisplayName() + " " + item->RealStock6Num());
  FChart->SetTitle(title);
  FShownCode = code;
  const int upDown = FFrm.UpDownChoice();
  auto show = [this, market, upDown](const TMinuteLine& line) {
    FChart->View()->SetChart(BuildMinuteChart(line, market), upDown);
  };
  if (MinuteRequestCode(code).empty()) {
    show(TMinuteLine{});  // no form of the service is known for this market
  } else {
    FChart->View()->SetLoading();
    FRunner->Request(code, [this, code, show](const TMinuteLine& line) {
      if (FShownCode == code) show(line);
    });
  }
  const TQuoteLabel* codesLabel = FFrm.ColumnLabel(Col_Code);
  const int lineHeight = codesLabel->height() / std::max<int>(1, codes.size());
  FChart->ShowBeside(FFrm.frameGeometry(), FFrm.mapToGlobal(QPoint(0, FLine * lineHeight)).y());
  if (FTrace) FTrace("CHART " + title.toStdString());
}

void TChartHover::CloseChart() {
  FRunner->Cancel();
  FShownCode.clear();
  if (!FChart || !FChart->isVisible()) return;
  FChart->hide();
  if (FTrace) FTrace("CHART -");
}
