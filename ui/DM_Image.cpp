#include "ui/DM_Image.h"

#include <QApplication>
#include <QFile>
#include <QPainter>
#ifdef QUOVIX_PNG_PICTURES
#include <QFileInfo>
#include <QImage>
#else
#include <QSvgRenderer>
#endif

#include "rt/RTCore.h"

namespace {
TDM_Image* g_instance = nullptr;
// The glyph pictures are drawn in this colour and recoloured when they are rendered.
constexpr char kGlyphColorToken[] = "#010203";
}  // namespace

void InitQuovixResources() {
  static bool done = false;
  if (done) return;
  done = true;
  // Each resource file of this static library registers itself only when called here: the
  // linker leaves out a resource nothing refers to.
  Q_INIT_RESOURCE(quovix);
#ifdef QUOVIX_PNG_PICTURES
  Q_INIT_RESOURCE(pictures_png);
#endif
}

QIcon ProgramIcon() {
  InitQuovixResources();
  QIcon icon;
  for (int size : {16, 32, 48, 64})
    icon.addFile(QStringLiteral(":/icons/quovix-%1.png").arg(size), QSize(size, size));
  return icon;
}

TDM_Image::TDM_Image(QObject* parent) : QObject(parent) {
  InitQuovixResources();
  FImageSize = ImageSizeForScale(TRTCore::GetScreenScale());
  ApplyVisualStyle(QStringLiteral("Windows11_Polar_Light"));
  g_instance = this;
}

TDM_Image::~TDM_Image() {
  if (g_instance == this) g_instance = nullptr;
}

TDM_Image* TDM_Image::Instance() {
  return g_instance;
}

const QStringList& TDM_Image::ImageNames() {
  static const QStringList names = {
      QStringLiteral("Apply_32x32"),  QStringLiteral("Exit_32x32"), QStringLiteral("help"),
      QStringLiteral("options_2"),    QStringLiteral("Save_32x32"), QStringLiteral("copy"),
      QStringLiteral("Export_32x32"), QStringLiteral("play"),       QStringLiteral("Grid_32x32")};
  return names;
}

QPixmap TDM_Image::Pixmap(const QString& name) const {
  if (!ImageNames().contains(name)) return {};
  return RenderSvg(QStringLiteral(":/images/%1.svg").arg(name), FImageSize);
}

QIcon TDM_Image::Icon(const QString& name) const {
  QPixmap pm = Pixmap(name);
  return pm.isNull() ? QIcon() : QIcon(pm);
}

#ifdef QUOVIX_PNG_PICTURES
// The Windows build has no Qt SVG module: every picture comes as ":/png/<name>.png", rendered
// from its SVG at build time (quovix-svg2png) large enough to be scaled down; glyphs are drawn
// black there and take their colour here.
static QImage PngPicture(const QString& svgPath, int size) {
  QImage img(QStringLiteral(":/png/%1.png").arg(QFileInfo(svgPath).completeBaseName()));
  if (img.isNull() || size <= 0) return {};
  return img.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation)
      .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QPixmap TDM_Image::RenderSvg(const QString& resourcePath, int size) {
  InitQuovixResources();
  return QPixmap::fromImage(PngPicture(resourcePath, size));
}

QPixmap TDM_Image::Glyph(const QString& name, const QColor& color, int size) {
  InitQuovixResources();
  QImage img = PngPicture(name, size);
  if (img.isNull()) return {};
  QPainter p(&img);
  p.setCompositionMode(QPainter::CompositionMode_SourceIn);
  p.fillRect(img.rect(), color);
  p.end();
  return QPixmap::fromImage(img);
}
#else
// A square picture of the given size drawn from SVG text; empty when the text is not SVG.
static QPixmap RenderSvgData(const QByteArray& svg, int size) {
  QSvgRenderer renderer(svg);
  if (!renderer.isValid()) return {};
  QPixmap pm(size, size);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  renderer.render(&p);
  return pm;
}

QPixmap TDM_Image::RenderSvg(const QString& resourcePath, int size) {
  InitQuovixResources();
  QFile f(resourcePath);
  if (size <= 0 || !f.open(QIODevice::ReadOnly)) return {};
  return RenderSvgData(f.readAll(), size);
}

QPixmap TDM_Image::Glyph(const QString& name, const QColor& color, int size) {
  InitQuovixResources();
  QFile f(QStringLiteral(":/glyphs/%1.svg").arg(name));
  if (size <= 0 || !f.open(QIODevice::ReadOnly)) return {};
  QByteArray svg = f.readAll();
  svg.replace(kGlyphColorToken, color.name(QColor::HexRgb).toLatin1());
  return RenderSvgData(svg, size);
}
#endif

bool ApplyVisualStyle(const QString& name) {
  InitQuovixResources();
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (app == nullptr) return false;
  QFile f(QStringLiteral(":/styles/%1.qss").arg(name));
  if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
  app->setStyleSheet(QString::fromUtf8(f.readAll()));
  return true;
}
