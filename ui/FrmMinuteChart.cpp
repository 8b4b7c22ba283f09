#include "ui/FrmMinuteChart.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/KLineView.h"
#include "ui/MinuteChartView.h"
#include "ui/UiFonts.h"

namespace {
constexpr int kGap = 4;
}  // namespace

TFrm_MinuteChart::TFrm_MinuteChart(QWidget* parent) : TFrm_BaseStyleForm(parent) {
  // A tool window above the others that neither takes the focus nor is activated on show.
  setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                 Qt::WindowDoesNotAcceptFocus);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFocusPolicy(Qt::NoFocus);
  SetResizable(false);
  ButtonBar()->hide();
  CloseBtn()->hide();
  TitleBar()->setFixedHeight(26);
  Caption()->setFont(YaHeiFont(15, true));
  auto* layout = new QVBoxLayout(ContentArea());
  layout->setContentsMargins(0, 0, 0, 0);
  FPages = new QStackedWidget(ContentArea());
  FView = new TMinuteChartView(FPages);
  FKLine = new TKLineView(FPages);
  FPages->addWidget(FView);
  FPages->addWidget(FKLine);
  layout->addWidget(FPages);
  setFixedSize(kWidth, kHeight);
  // Before the frame's own filter (the drag): a click on the title bar switches the page.
  TitleBar()->installEventFilter(this);
  Caption()->installEventFilter(this);
}

void TFrm_MinuteChart::SetTitle(const QString& title) {
  setWindowTitle(title);
  FTitle = title;
  ShowCaption();
}

void TFrm_MinuteChart::SetPage(TPage page) {
  FPage = page;
  FPages->setCurrentIndex(page);
  ShowCaption();
}

QString TFrm_MinuteChart::CaptionText() const {
  return FTitle + QStringLiteral("　") +
         (FPage == Page_KLine ? QStringLiteral("日K") : QStringLiteral("分时"));
}

void TFrm_MinuteChart::ShowCaption() {
  Caption()->setText(CaptionText());
}

bool TFrm_MinuteChart::eventFilter(QObject* watched, QEvent* event) {
  // A second click soon after the first comes as a double click: it switches back.
  if ((watched == TitleBar() || watched == Caption()) &&
      (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    emit PageToggleRequested();
    return true;
  }
  return TFrm_BaseStyleForm::eventFilter(watched, event);
}

QPoint TFrm_MinuteChart::PlaceBeside(const QRect& anchor, int rowTop, const QRect& screen,
                                     QSize size) {
  int x = anchor.right() + 1 + kGap;
  if (x + size.width() > screen.right() + 1) x = anchor.left() - kGap - size.width();
  x = std::max(x, screen.left());
  const int y =
      std::clamp(rowTop, screen.top(), std::max(screen.top(), screen.bottom() + 1 - size.height()));
  return {x, y};
}

void TFrm_MinuteChart::ShowBeside(const QRect& anchor, int rowTop) {
  QScreen* screen = QGuiApplication::screenAt(anchor.center());
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  const QRect area = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  move(PlaceBeside(anchor, rowTop, area, size()));
  if (!isVisible()) show();
}
