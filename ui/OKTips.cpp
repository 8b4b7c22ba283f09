#include "ui/OKTips.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include "rt/Clock.h"
#include "ui/UiFonts.h"

namespace {
// The tip's fill, RGB 192, 220, 192 at alpha 200, as it shows over the button face.
QColor FillColor() {
  const QColor face(240, 240, 240);
  auto mix = [](int fg, int bg) { return (fg * 200 + bg * 55) / 255; };
  return QColor(mix(192, face.red()), mix(220, face.green()), mix(192, face.blue()));
}
}  // namespace

TFrm_OKTips::TFrm_OKTips(QWidget* parent) : QDialog(parent) {
  FStartTime = TRTClock::Instance().TickCount();
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  setWindowTitle(QStringLiteral("Quovix"));
  setWindowOpacity(1.0);
  setFixedSize(240, kHeight);
  setFont(YaHeiFont(29));
  FMeasure = new QLabel(this);
  FMeasure->setFont(font());
  FMeasure->setTextFormat(Qt::PlainText);
  FMeasure->hide();
  Timer1 = new QTimer(this);
  Timer1->setInterval(10);
  connect(Timer1, &QTimer::timeout, this, &TFrm_OKTips::Timer1Timer);
}

void TFrm_OKTips::SetTips(const QString& sTips) {
  FTips = sTips;
  FMeasure->setText(sTips);
  FMeasure->adjustSize();
  setFixedSize(WidthForTextWidth(FMeasure->fontMetrics().horizontalAdvance(sTips)), kHeight);
  if (QScreen* s = QGuiApplication::primaryScreen()) move(s->geometry().center() - rect().center());
}

void TFrm_OKTips::ShowOKTips(const QString& sTips) {
  TFrm_OKTips tip;
  tip.SetTips(sTips);
  tip.Timer1->start();
  tip.exec();
}

TFrm_OKTips* TFrm_OKTips::ShowFadingTip(const QString& sTips) {
  return ShowNonModal(sTips, kHoldMs, false);
}

TFrm_OKTips* TFrm_OKTips::ShowAlertTip(const QString& sTips) {
  return ShowNonModal(sTips, kAlertHoldMs, true);
}

TFrm_OKTips* TFrm_OKTips::ShowNonModal(const QString& sTips, int holdMs, bool clickCloses) {
  auto* tip = new TFrm_OKTips();
  tip->setAttribute(Qt::WA_DeleteOnClose);
  tip->setAttribute(Qt::WA_ShowWithoutActivating);
  tip->setAttribute(Qt::WA_QuitOnClose, false);
  tip->setWindowTitle(sTips);
  tip->FHoldMs = holdMs;
  tip->FClickCloses = clickCloses;
  tip->SetTips(sTips);
  tip->Timer1->start();
  tip->show();
  return tip;
}

void TFrm_OKTips::mousePressEvent(QMouseEvent* event) {
  if (!FClickCloses) {
    QDialog::mousePressEvent(event);
    return;
  }
  Timer1->stop();
  accept();
}

void TFrm_OKTips::Timer1Timer() {
  if (FTag == 0) {
    uint32_t elapsed = TRTClock::Instance().TickCount() - FStartTime;
    if (elapsed > static_cast<uint32_t>(FHoldMs)) FTag = 1;
    raise();
    return;
  }
  raise();
  FAlpha -= kFadeStep;
  if (FAlpha < 1) FAlpha = 0;
  setWindowOpacity(FAlpha / 255.0);
  if (FAlpha <= kCloseAlpha) {
    Timer1->stop();
    accept();
  }
}

void TFrm_OKTips::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), FillColor());
  const int frame = 5;
  QPen pen(QColor(255, 128, 0), frame);
  pen.setJoinStyle(Qt::MiterJoin);
  p.setPen(pen);
  p.drawRect(QRectF(rect()).adjusted(frame / 2.0, frame / 2.0, -frame / 2.0, -frame / 2.0));
  p.setPen(Qt::black);
  p.setFont(font());
  p.drawText(rect(), Qt::AlignCenter, FTips);
}
