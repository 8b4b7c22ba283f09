// The image and style module: the button pictures sized to the screen scale, the glyphs of
// the message kinds and the program's visual style. Created once at start, kept to the end.
#pragma once
#include <QColor>
#include <QIcon>
#include <QObject>
#include <QPixmap>
#include <QString>
#include <QStringList>

class TDM_Image : public QObject {
  Q_OBJECT
 public:
  // The creation handler: sizes the image list to the screen scale and switches to the
  // visual style "Windows11 Polar Light" (a style that cannot be loaded leaves the default).
  explicit TDM_Image(QObject* parent = nullptr);
  ~TDM_Image() override;

  // The module of this run; nullptr before it is created.
  static TDM_Image* Instance();

  // The nine pictures of the image list, in list order (indices 0 to 8).
  static const QStringList& ImageNames();
  // Edge length of the list's square pictures at a screen scale in percent.
  static int ImageSizeForScale(int scalePercent) { return scalePercent * 30 / 100; }

  int ImageSize() const { return FImageSize; }
  // A picture of the list by name, FImageSize square; empty for an unknown name.
  QIcon Icon(const QString& name) const;
  QPixmap Pixmap(const QString& name) const;

  // One of the drawn glyphs ("hint", "question", "error", "close") in a colour, size square.
  static QPixmap Glyph(const QString& name, const QColor& color, int size);
  // A resource picture drawn square at size pixels; empty when it cannot be read.
  static QPixmap RenderSvg(const QString& resourcePath, int size);

 private:
  int FImageSize = 30;
};

// Loads the visual style kept in the program's resources under name (for example
// "Windows11_Polar_Light") and applies it to the whole application. False, with the look
// left as it was, when the style cannot be read.
bool ApplyVisualStyle(const QString& name);

// Makes the program's resources (pictures, style) available; safe to call repeatedly.
void InitQuovixResources();

// The program's icon at the sizes trays and window lists ask for (the installed icons,
// packaging/icons): the application's window icon and the tray icon's picture.
QIcon ProgramIcon();
