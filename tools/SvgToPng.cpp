// quovix-svg2png: renders the program's SVG pictures to PNG files for the Windows build,
// whose Qt has no SVG module. Drawn with the same renderer the Linux program uses.
//   quovix-svg2png <out-folder> <size> <file.svg>...
// Each picture becomes <out-folder>/<name>.png, size x size pixels. The glyph colour token
// is drawn black, so that the program can tint the picture at run time.
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (argc < 4) {
    std::fprintf(stderr, "usage: quovix-svg2png <out-folder> <size> <file.svg>...\n");
    return 2;
  }
  const QString out = QString::fromLocal8Bit(argv[1]);
  bool ok = false;
  const int size = QString::fromLocal8Bit(argv[2]).toInt(&ok);
  if (!ok || size <= 0 || size > 4096) {
    std::fprintf(stderr, "quovix-svg2png: bad size %s\n", argv[2]);
    return 2;
  }
  for (int i = 3; i < argc; ++i) {
    const QString path = QString::fromLocal8Bit(argv[i]);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
      std::fprintf(stderr, "quovix-svg2png: cannot read %s\n", argv[i]);
      return 1;
    }
    QByteArray svg = f.readAll();
    svg.replace("#010203", "#000000");
    QSvgRenderer renderer(svg);
    if (!renderer.isValid()) {
      std::fprintf(stderr, "quovix-svg2png: not SVG: %s\n", argv[i]);
      return 1;
    }
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    renderer.render(&p);
    p.end();
    const QString target = out + QLatin1Char('/') + QFileInfo(path).completeBaseName() + ".png";
    if (!img.save(target, "PNG")) {
      std::fprintf(stderr, "quovix-svg2png: cannot write %s\n", qPrintable(target));
      return 1;
    }
  }
  return 0;
}
