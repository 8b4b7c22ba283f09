#include "ui/BaseStyleForm.h"

#include <QApplication>
#include <QCursor>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>
#include <exception>
#include <vector>

#include "platform/WindowDrag.h"
#include "ui/DM_Image.h"
#include "ui/DialogPlacement.h"
#include "ui/UiFonts.h"

namespace {

constexpr char kDesignCaption[] = "CaptionLabel";
constexpr int kEdgeGrip = 4;

// A label that cuts its text with an ellipsis when it is too long for its width.
class TElidedLabel : public QLabel {
 public:
  using QLabel::QLabel;
  QSize minimumSizeHint() const override { return {10, QLabel::minimumSizeHint().height()}; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    QRect r = contentsRect();
    p.drawText(r, Qt::AlignVCenter | Qt::AlignLeft,
               fontMetrics().elidedText(text(), Qt::ElideRight, r.width()));
  }
};

// The button bar: a 1-pixel grey line (alpha 100) along its top edge.
class TButtonBar : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setPen(QColor(128, 128, 128, 100));
    p.drawLine(0, 0, width(), 0);
  }
};

}  // namespace

QColor TFrm_BaseStyleForm::TitleColor() {
  return QColor(69, 129, 180);
}

TFrm_BaseStyleForm::TFrm_BaseStyleForm(QWidget* parent) : QDialog(parent) {
  FFirstShow = true;
  FTimer = new QTimer(this);
  FTimer->setInterval(5);
  FTimer->setSingleShot(false);
  connect(FTimer, &QTimer::timeout, this, &TFrm_BaseStyleForm::FirstShowStep);

  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  // Invisible while it is built and first painted.
  setWindowOpacity(0.0);
  resize(640, 480);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  BorderPanel = new QFrame(this);
  BorderPanel->setObjectName(QStringLiteral("BorderPanel"));
  BorderPanel->setStyleSheet(
      QStringLiteral("#BorderPanel { background: palette(button); border: %1px solid rgb(69, 129, "
                     "180); }")
          .arg(kBorderWidth));
  BorderPanel->setMouseTracking(true);
  BorderPanel->installEventFilter(this);
  outer->addWidget(BorderPanel);

  auto* frame = new QVBoxLayout(BorderPanel);
  frame->setContentsMargins(kBorderWidth, kBorderWidth, kBorderWidth, kBorderWidth);
  frame->setSpacing(0);

  pnlTop = new QWidget(BorderPanel);
  pnlTop->setObjectName(QStringLiteral("pnlTop"));
  pnlTop->setFixedHeight(kTitleHeight);
  pnlTop->setAutoFillBackground(true);
  QPalette tp = pnlTop->palette();
  tp.setColor(QPalette::Window, TitleColor());
  tp.setColor(QPalette::WindowText, Qt::black);
  pnlTop->setPalette(tp);
  auto* top = new QHBoxLayout(pnlTop);
  top->setContentsMargins(8, 0, 5, 0);
  CaptionLabel = new TElidedLabel(QString::fromLatin1(kDesignCaption), pnlTop);
  CaptionLabel->setFont(YaHeiFont(21, true));
  CaptionLabel->setPalette(tp);
  top->addWidget(CaptionLabel, 1);
  CloseButton = new QToolButton(pnlTop);
  CloseButton->setObjectName(QStringLiteral("CloseButton"));
  CloseButton->setFixedSize(27, 27);
  CloseButton->setIconSize(QSize(16, 16));
  CloseButton->setFocusPolicy(Qt::NoFocus);
  CloseButton->setStyleSheet(
      QStringLiteral("#CloseButton { border: none; border-radius: 5px; background: transparent; }"
                     "#CloseButton:hover, #CloseButton:pressed { background: rgb(232, 17, 35); }"));
  CloseButton->installEventFilter(this);
  SetCloseHot(false);
  connect(CloseButton, &QToolButton::clicked, this, &QDialog::reject);
  top->addWidget(CloseButton, 0, Qt::AlignVCenter);
  frame->addWidget(pnlTop);
  new TWindowDrag(this, pnlTop);
  new TWindowDrag(this, CaptionLabel);

  pnlCenter = new QWidget(BorderPanel);
  pnlCenter->setObjectName(QStringLiteral("pnlCenter"));
  pnlCenter->setMinimumSize(100, 50);
  frame->addWidget(pnlCenter, 1);

  pnlBottom = new TButtonBar(BorderPanel);
  pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
  pnlBottom->setFixedHeight(kButtonBarHeight);
  frame->addWidget(pnlBottom);
}

TFrm_BaseStyleForm::~TFrm_BaseStyleForm() = default;

void TFrm_BaseStyleForm::AfterFirstShow() {
  setWindowOpacity(1.0);
}

void TFrm_BaseStyleForm::showEvent(QShowEvent* event) {
  if (CaptionLabel->text() == QLatin1String(kDesignCaption)) CaptionLabel->setText(windowTitle());
  if (FTimerTag == 0) FTimer->start();
  PlaceOnScreen();
  QDialog::showEvent(event);
}

void TFrm_BaseStyleForm::PlaceOnScreen() {
  // A window above the others by design (the chart beside the quote window) places itself.
  if (windowFlags().testFlag(Qt::WindowStaysOnTopHint)) return;
  // Where it would go by itself: centred on its parent's window, or on the screen.
  QWidget* anchor = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
  if (anchor != nullptr && !anchor->isVisible()) anchor = nullptr;
  QScreen* screen = anchor != nullptr ? anchor->screen() : nullptr;
  if (screen == nullptr) screen = QGuiApplication::screenAt(QCursor::pos());
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect area = screen->availableGeometry();
  QRect wanted(QPoint(0, 0), size());
  wanted.moveCenter(anchor != nullptr ? anchor->frameGeometry().center() : area.center());
  // The windows above the others, but not the program's other dialogs (one kept above for
  // lack of room is covered by the box it opens).
  std::vector<QRect> avoid;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w != this && w->isVisible() && w->windowFlags().testFlag(Qt::WindowStaysOnTopHint) &&
        qobject_cast<TFrm_BaseStyleForm*>(w) == nullptr)
      avoid.push_back(w->frameGeometry());
  const TDialogPlace place = PlaceDialog(wanted, area, avoid);
  if (place.Geometry.size() != size()) resize(place.Geometry.size());
  move(place.Geometry.topLeft());
  QWindow* handle = windowHandle();
  if (handle != nullptr && handle->flags().testFlag(Qt::WindowStaysOnTopHint) == place.Clear)
    handle->setFlag(Qt::WindowStaysOnTopHint, !place.Clear);
}

void TFrm_BaseStyleForm::FirstShowStep() {
  if (FTimerTag == 0) {
    FTimerTag = 1;
    FFirstShow = false;
    AfterFirstShow();
  }
  FTimer->stop();
}

void TFrm_BaseStyleForm::SetCloseHot(bool hot) {
  QColor c = hot ? QColor(Qt::white) : QColor(255, 128, 0);
  CloseButton->setIcon(QIcon(TDM_Image::Glyph(QStringLiteral("close"), c, 16)));
}

Qt::Edges TFrm_BaseStyleForm::EdgesAt(const QPoint& pos) const {
  Qt::Edges edges;
  if (pos.x() < kEdgeGrip) edges |= Qt::LeftEdge;
  if (pos.x() >= BorderPanel->width() - kEdgeGrip) edges |= Qt::RightEdge;
  if (pos.y() < kEdgeGrip) edges |= Qt::TopEdge;
  if (pos.y() >= BorderPanel->height() - kEdgeGrip) edges |= Qt::BottomEdge;
  return edges;
}

bool TFrm_BaseStyleForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == CloseButton) {
    if (event->type() == QEvent::Enter) SetCloseHot(true);
    if (event->type() == QEvent::Leave) SetCloseHot(false);
    return false;
  }
  if (watched == BorderPanel && FResizable) {
    if (event->type() == QEvent::MouseMove) {
      Qt::Edges e = EdgesAt(static_cast<QMouseEvent*>(event)->position().toPoint());
      Qt::CursorShape shape = Qt::ArrowCursor;
      if (e == (Qt::LeftEdge | Qt::TopEdge) || e == (Qt::RightEdge | Qt::BottomEdge))
        shape = Qt::SizeFDiagCursor;
      else if (e == (Qt::RightEdge | Qt::TopEdge) || e == (Qt::LeftEdge | Qt::BottomEdge))
        shape = Qt::SizeBDiagCursor;
      else if (e & (Qt::LeftEdge | Qt::RightEdge))
        shape = Qt::SizeHorCursor;
      else if (e & (Qt::TopEdge | Qt::BottomEdge))
        shape = Qt::SizeVerCursor;
      BorderPanel->setCursor(shape);
    } else if (event->type() == QEvent::MouseButtonPress) {
      auto* me = static_cast<QMouseEvent*>(event);
      Qt::Edges e = EdgesAt(me->position().toPoint());
      if (me->button() == Qt::LeftButton && e && windowHandle() != nullptr) {
        windowHandle()->startSystemResize(e);
        return true;
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}

QLabel* TFrm_BaseStyleForm::NewNoteLabel(const QString& text) {
  auto* note = new QLabel(text, pnlCenter);
  note->setFont(YaHeiFont(13));
  note->setStyleSheet(QStringLiteral("color: #707070;"));
  return note;
}

QLabel* TFrm_BaseStyleForm::NewHintLabel() {
  auto* hint = new QLabel(pnlCenter);
  hint->setTextFormat(Qt::RichText);
  hint->setFont(YaHeiFont(15));
  return hint;
}

std::pair<QPushButton*, QPushButton*> TFrm_BaseStyleForm::AddOkCancelButtons(bool withCancel,
                                                                             bool autoDefault) {
  auto* bar = new QHBoxLayout(pnlBottom);
  bar->setContentsMargins(0, 8, 12, 8);
  bar->addStretch(1);
  auto* ok = new QPushButton(QStringLiteral("确  定"), pnlBottom);
  QPushButton* cancel = withCancel ? new QPushButton(QStringLiteral("取  消"), pnlBottom) : nullptr;
  for (QPushButton* b : {ok, cancel}) {
    if (b == nullptr) continue;
    b->setFixedSize(108, 38);
    b->setFont(YaHeiFont(17));
    b->setAutoDefault(autoDefault);
    bar->addWidget(b);
  }
  if (cancel != nullptr) connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  return {ok, cancel};
}

QString TFrm_BaseStyleForm::RefusalHtml(const std::string& reason) {
  return QStringLiteral("<font color=red>") + QString::fromStdString(reason).toHtmlEscaped() +
         QStringLiteral("</font>");
}

void TFrm_BaseStyleForm::AcceptUnlessRefused(QLabel* hint, std::string reason,
                                             const std::function<void()>& store) {
  if (reason.empty()) {
    try {
      store();
    } catch (const std::exception& e) {
      reason = e.what();
    }
  }
  if (!reason.empty()) {
    hint->setText(RefusalHtml(reason));
    return;
  }
  hint->clear();
  accept();
}
